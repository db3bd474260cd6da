#include "ui/QtProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace polcaro {

QtProgress::QtProgress(QWidget* fallbackParent) : fallbackParent_(fallbackParent) {}

QtProgress::~QtProgress() = default;

void QtProgress::begin(const QString& label, int total) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = fallbackParent_.data();
    dialog_ = std::make_unique<QProgressDialog>(
        label, cancellable_ ? QStringLiteral("Mégse") : QString(), 0, qMax(total, 0), parent);
    dialog_->setWindowTitle(caption_);
    dialog_->setWindowModality(Qt::ApplicationModal);
    if (!cancellable_) dialog_->setCancelButton(nullptr);
    // Short work finishes before the bar would appear.
    dialog_->setMinimumDuration(500);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

void QtProgress::step(int done) {
    // A modal progress dialog processes events in setValue, so the bar moves and repaints.
    if (dialog_) dialog_->setValue(qMin(done, dialog_->maximum()));
}

bool QtProgress::cancelled() const {
    return dialog_ && dialog_->wasCanceled();
}

void QtProgress::end() {
    dialog_.reset();
}

}  // namespace polcaro
