#pragma once
// The window of Update: caption "Ferdo - Alkalmazás frissítő:", a read-only log box, the
// buttons "Start" and "Befejezés" and a progress bar under them. It has no title-bar buttons
// and ignores Escape and close requests: only "Befejezés" ends it. The work itself is
// UpdateRun's; the window shows its log lines and progress, and keeps itself painted while a
// transfer blocks it (user input waits until the step is over).

#include "updater/UpdateRun.h"

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace polcaro {

// The application title of Update.
inline const QString kUpdaterTitle = QStringLiteral("Alkalmazás frissítő");

class UpdateWindow : public QDialog {
    Q_OBJECT

public:
    UpdateWindow(Dialogs& dialogs, UpdatePaths paths, QWidget* parent = nullptr);

    // "Start": disables the button for good and runs every step.
    void start();
    // "Befejezés": see UpdateRun::finish, then closes the window.
    void finish();

    // The log box's lines, in order.
    QStringList logLines() const;
    // Whether "Befejezés" started the after-run program.
    bool afterRunStarted() const { return afterRunStarted_; }

    QPushButton* startButton() const { return start_; }
    QPushButton* finishButton() const { return finish_; }
    QProgressBar* progressBar() const { return progress_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void appendLog(const QString& line);
    void setProgress(int value);

    UpdateRun run_;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* finish_ = nullptr;
    QProgressBar* progress_ = nullptr;
    bool shown_ = false;
    bool finishing_ = false;
    bool afterRunStarted_ = false;
};

}  // namespace polcaro
