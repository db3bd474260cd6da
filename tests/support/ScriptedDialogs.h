#pragma once
// A Dialogs service for tests: records every message (caption and text), answers questions and
// prompts from queues filled by the test, and fails the running test on a question, prompt or
// file choice for which no answer was queued.

#include "common/Dialogs.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <functional>

namespace polcaro::test {

struct Said {
    QString caption;
    QString text;
    bool operator==(const Said&) const = default;
};

class ScriptedDialogs : public Dialogs {
public:
    // Answers, in the order the program will ask.
    void answerYes(int times = 1) {
        for (int i = 0; i < times; ++i) answers_.enqueue(true);
    }
    void answerNo(int times = 1) {
        for (int i = 0; i < times; ++i) answers_.enqueue(false);
    }
    // Runs before each question is answered, with its text: what happens elsewhere while the
    // user reads it (another workstation lets a row go, the server comes back).
    void setBeforeAnswer(std::function<void(const QString&)> action) {
        beforeAnswer_ = std::move(action);
    }
    void answerPrompt(std::optional<QString> text) { prompts_.enqueue(std::move(text)); }
    // A file choice; for a save, `filter` is the filter the user chose (empty: the first one,
    // as the dialog preselects it).
    void answerFile(const QString& path, const QString& filter = {}) {
        files_.enqueue(path);
        filters_.enqueue(filter);
    }

    // Everything shown so far: messages and questions alike, in order.
    const QList<Said>& said() const { return said_; }
    QStringList texts() const;
    QStringList questions() const { return questions_; }
    QStringList messages() const { return messages_; }
    // Empties the record (not the queues).
    void clear();
    // True when every queued answer was used.
    bool allAnswersUsed() const {
        return answers_.isEmpty() && prompts_.isEmpty() && files_.isEmpty();
    }
    int waitDepth() const { return waitDepth_; }

    void message(const QString& caption, const QString& text) override;
    bool question(const QString& caption, const QString& text) override;
    std::optional<QString> prompt(const QString& caption, const QString& label,
                                  const QString& initial) override;
    QString openFileName(const QString& caption, const QStringList& filters,
                         const QString& directory) override;
    QString saveFileName(const QString& caption, const QStringList& filters,
                         const QString& directory, QString* selectedFilter) override;
    void beginWait() override { ++waitDepth_; }
    void endWait() override { --waitDepth_; }

private:
    void unexpected(const QString& what);

    QList<Said> said_;
    QStringList questions_;
    QStringList messages_;
    QQueue<bool> answers_;
    QQueue<std::optional<QString>> prompts_;
    QQueue<QString> files_;
    QQueue<QString> filters_;
    int waitDepth_ = 0;
    std::function<void(const QString&)> beforeAnswer_;
};

}  // namespace polcaro::test
