/*
 * Answers the program's questions with modal Qt dialogs. Each call first puts a normal cursor over
 * a possible wait cursor, then picks the parent window, runs the dialog and hands back the answer;
 * the cursor guard restores the earlier cursor on leaving. The wait cursor and the guard share the
 * application's override cursor stack, so pushes and pops have to stay paired.
 */
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <memory>

namespace polcaro {

namespace {

// A dialog asked while the wait cursor is on (a lock-retry question in the middle of a store)
// shows the normal cursor, so the user sees that the program waits for an answer.
class NormalCursorWhileAsking {
public:
    // Qt keeps override cursors as a stack: the arrow goes on top of the wait cursor and hides it
    // without removing it.
    NormalCursorWhileAsking() {
        if (QApplication::overrideCursor()) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            pushed_ = true;
        }
    }
    // Pops only what this guard pushed; an unconditional pop would take away a cursor that belongs
    // to someone else.
    ~NormalCursorWhileAsking() {
        if (pushed_) QApplication::restoreOverrideCursor();
    }
    // A copy would pop the same cursor a second time.
    NormalCursorWhileAsking(const NormalCursorWhileAsking&) = delete;
    NormalCursorWhileAsking& operator=(const NormalCursorWhileAsking&) = delete;

private:
    bool pushed_ = false;
};

}  // namespace

QMessageBox* QtDialogs::createMessageBox(const QString& caption, const QString& text,
                                         QWidget* parent) {
    // The caption alone decides the icon, so an error has to be reported with exactly
    // kCaptionError to look like one.
    const auto icon = caption == kCaptionError ? QMessageBox::Critical : QMessageBox::Information;
    auto* box = new QMessageBox(icon, caption, text, QMessageBox::Ok, parent);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

QMessageBox* QtDialogs::createQuestionBox(const QString& caption, const QString& text,
                                          QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Question, caption, text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

void QtDialogs::message(const QString& caption, const QString& text) {
    NormalCursorWhileAsking cursor;
    // The box is deleted when the call ends; left to its parent, each message would stay in memory
    // as long as that window.
    std::unique_ptr<QMessageBox> box(createMessageBox(caption, text, parentWidget()));
    box->exec();
}

bool QtDialogs::question(const QString& caption, const QString& text) {
    NormalCursorWhileAsking cursor;
    std::unique_ptr<QMessageBox> box(createQuestionBox(caption, text, parentWidget()));
    box->exec();
    // Compares the button itself, so any way of closing other than Yes counts as No.
    return box->clickedButton() == box->button(QMessageBox::Yes);
}

std::optional<QString> QtDialogs::prompt(const QString& caption, const QString& label,
                                         const QString& initial) {
    NormalCursorWhileAsking cursor;
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parentWidget(), caption, label, QLineEdit::Normal, initial, &ok);
    // Cancelling and accepting an empty field both give an empty text; only the flag tells them
    // apart, so an accepted empty field returns "" and not nullopt.
    if (!ok) return std::nullopt;
    return answer;
}

QString QtDialogs::openFileName(const QString& caption, const QStringList& filters,
                                const QString& directory) {
    NormalCursorWhileAsking cursor;
    // value(0) gives an empty string for an empty list, where an index access would be out of
    // range.
    QString selected = filters.value(0);
    return QFileDialog::getOpenFileName(parentWidget(), caption, directory, filters.join(u";;"),
                                        &selected);
}

QString QtDialogs::saveFileName(const QString& caption, const QStringList& filters,
                                const QString& directory) {
    NormalCursorWhileAsking cursor;
    QString selected = filters.value(0);
    return QFileDialog::getSaveFileName(parentWidget(), caption, directory, filters.join(u";;"),
                                        &selected);
}

SaveFileChoice QtDialogs::saveFileChoice(const QString& caption, const QStringList& filters,
                                         const QString& directory) {
    NormalCursorWhileAsking cursor;
    QString selected = filters.value(0);
    SaveFileChoice choice;
    choice.path = QFileDialog::getSaveFileName(parentWidget(), caption, directory,
                                               filters.join(u";;"), &selected);
    // Qt writes the filter in use back into selected, and its place in the list becomes the index:
    // the second of two filters gives 1. A text not in the list gives -1, which is raised to 0,
    // the first filter.
    choice.filterIndex = qMax(0, int(filters.indexOf(selected)));
    return choice;
}

void QtDialogs::beginWait() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtDialogs::endWait() {
    QApplication::restoreOverrideCursor();
}

QWidget* QtDialogs::parentWidget() const {
    // Centre the dialog over the window the user is working in.
    if (auto* modal = QApplication::activeModalWidget()) return modal;
    // Reached only when no modal window is open; the fallback comes last, and its QPointer yields
    // null once that widget is gone.
    if (auto* active = QApplication::activeWindow()) return active;
    return fallbackParent_.data();
}

}  // namespace polcaro
