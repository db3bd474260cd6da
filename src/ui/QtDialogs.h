#pragma once
// The Qt Widgets implementation of the Dialogs service, installed by the program at start-up.
// Each call shows a modal Qt dialog over the active modal window (or the active window, or the
// fallback parent given here) and returns when the user has answered it.

#include "common/Dialogs.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;

namespace polcaro {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* fallbackParent = nullptr) : fallbackParent_(fallbackParent) {}

    // OK box; the error caption "Hiba történt:" gets the critical icon, any other caption the
    // information icon.
    void message(const QString& caption, const QString& text) override;
    // Yes/No box with the question icon; Yes is the default button, Escape or closing the box
    // answers No.
    bool question(const QString& caption, const QString& text) override;
    // QInputDialog::getText; nullopt when cancelled.
    std::optional<QString> prompt(const QString& caption, const QString& label,
                                  const QString& initial = {}) override;
    // QFileDialog with the filters in order, the first one preselected; "" when cancelled.
    QString openFileName(const QString& caption, const QStringList& filters,
                         const QString& directory = {}) override;
    SaveFileChoice saveFileChoice(const QString& caption, const QStringList& filters,
                                  const QString& directory) override;
    QString saveFileName(const QString& caption, const QStringList& filters,
                         const QString& directory = {}) override;
    // Application override cursor; every beginWait pushes the wait cursor, every endWait pops
    // one, so nested guards restore the cursor only when the outermost ends.
    void beginWait() override;
    void endWait() override;

    // The boxes as message() and question() show them, built but not shown (tests inspect them).
    static QMessageBox* createMessageBox(const QString& caption, const QString& text,
                                         QWidget* parent);
    static QMessageBox* createQuestionBox(const QString& caption, const QString& text,
                                          QWidget* parent);

private:
    QWidget* parentWidget() const;

    QPointer<QWidget> fallbackParent_;
};

}  // namespace polcaro
