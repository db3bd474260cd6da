/*
 * Records what the program shows and hands back the answers a test queued. message(), question()
 * and prompt() write to the record before any queue is looked at, so an unanswered dialog is still
 * in it; the two file dialogs record nothing. An empty queue goes to unexpected(), which returns
 * after failing the test, so the caller still needs its own cancel value.
 */
#include "ScriptedDialogs.h"

#include <QTest>

namespace polcaro::test {

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const Said& s : said_) out << s.text;
    return out;
}

void ScriptedDialogs::clear() {
    said_.clear();
    questions_.clear();
    messages_.clear();
}

void ScriptedDialogs::unexpected(const QString& what) {
    // Marks the running test as failed; the program goes on with a "No"/cancel answer.
    QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + what), __FILE__, __LINE__);
}

void ScriptedDialogs::message(const QString& caption, const QString& text) {
    said_.append({caption, text});
    messages_ << text;
}

bool ScriptedDialogs::question(const QString& caption, const QString& text) {
    said_.append({caption, text});
    questions_ << text;
    // Runs before the queue is checked, so the action can still queue the answer to this question.
    if (beforeAnswer_) beforeAnswer_(text);
    if (answers_.isEmpty()) {
        unexpected(QStringLiteral("question \"%1\"").arg(text));
        return false;
    }
    return answers_.dequeue();
}

std::optional<QString> ScriptedDialogs::prompt(const QString& caption, const QString& label,
                                               const QString&) {
    said_.append({caption, label});
    if (prompts_.isEmpty()) {
        unexpected(QStringLiteral("prompt \"%1\"").arg(label));
        return std::nullopt;
    }
    return prompts_.dequeue();
}

QString ScriptedDialogs::openFileName(const QString& caption, const QStringList&, const QString&) {
    if (files_.isEmpty()) {
        unexpected(QStringLiteral("file dialog \"%1\"").arg(caption));
        return {};
    }
    // answerFile() fills both queues together; without this the next save would get this file's
    // filter.
    filters_.dequeue();
    return files_.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QStringList& filters,
                                      const QString&, QString* selectedFilter) {
    if (files_.isEmpty()) {
        unexpected(QStringLiteral("file dialog \"%1\"").arg(caption));
        return {};
    }
    const QString filter = filters_.dequeue();
    const QString path = files_.dequeue();
    // An empty path means cancelled and reports no filter.
    if (selectedFilter)
        *selectedFilter = path.isEmpty() ? QString() : filter.isEmpty() ? filters.value(0) : filter;
    return path;
}

}  // namespace polcaro::test
