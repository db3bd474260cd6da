/*
 * Connects a fixed-size dialog to the UpdateRun it owns: clicks call into the run, and the run's
 * signals come back to fill the log box and move the bar. The run works inside the click handler,
 * so the slots that receive its signals process paint events themselves. The window closes through
 * finish(), which lets the run clean up first and keeps its answer for afterRunStarted().
 */
#include "updater/UpdateWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace polcaro {

UpdateWindow::UpdateWindow(Dialogs& dialogs, UpdatePaths paths, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      run_(dialogs, std::move(paths)) {
    setWindowTitle(QStringLiteral("Ferdo - Alkalmazás frissítő:"));
    // Fixed size: a window manager draws a resize grip strip under a resizable window (an empty
    // band below the progress bar), and the window has nothing to gain from resizing.
    setFixedSize(560, 380);

    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);

    start_ = new QPushButton(QStringLiteral("Start"), this);
    finish_ = new QPushButton(QStringLiteral("Befejezés"), this);
    // Push buttons in a QDialog are auto-default, so Enter would press one of them. With this off,
    // a stray Enter neither starts an update nor ends the program.
    start_->setAutoDefault(false);
    finish_->setAutoDefault(false);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addStretch();
    buttons->addWidget(finish_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addLayout(buttons);
    layout->addWidget(progress_);

    connect(start_, &QPushButton::clicked, this, &UpdateWindow::start);
    connect(finish_, &QPushButton::clicked, this, &UpdateWindow::finish);
    connect(&run_, &UpdateRun::logged, this, &UpdateWindow::appendLog);
    // The maximum goes straight to the bar; values take the way through setProgress(), which also
    // repaints.
    connect(&run_, &UpdateRun::progressMaximum, progress_, &QProgressBar::setMaximum);
    connect(&run_, &UpdateRun::progressValue, this, &UpdateWindow::setProgress);
}

void UpdateWindow::start() {
    // The method is public, so a call can arrive without the button; a second one ends here.
    if (run_.hasStarted()) return;
    start_->setEnabled(false);
    run_.start();
}

void UpdateWindow::finish() {
    afterRunStarted_ = run_.finish();
    // closeEvent() accepts a close only once this is set, so it comes before done().
    finishing_ = true;
    done(QDialog::Accepted);
}

QStringList UpdateWindow::logLines() const {
    // Splitting an empty text would give one empty line; an empty log must give no lines.
    const QString text = log_->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void UpdateWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden; centring and the ready line belong to the
    // first time only.
    if (shown_) return;
    shown_ = true;
    if (const QScreen* s = screen()) {
        // move() places the outer frame, so the frame with its title bar is centred, not the
        // client area.
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    appendLog(QStringLiteral("Az alkalmazásfrissítő futtatásra kész (kattintson a Start gombra)."));
    progress_->setValue(0);
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    if (finishing_)
        event->accept();
    else
        event->ignore();
}

void UpdateWindow::reject() {
    // Escape does not close the window; only "Befejezés" does.
}

void UpdateWindow::appendLog(const QString& line) {
    log_->appendPlainText(line);
    // The steps block the window; let it repaint so each line shows as it is written.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void UpdateWindow::setProgress(int value) {
    progress_->setValue(value);
    // Leaving user input queued also keeps a click on "Befejezés" from running finish() in the
    // middle of a step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace polcaro
