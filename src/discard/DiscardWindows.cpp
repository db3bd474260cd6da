/*
 * Builds both windows in the constructor and reuses them for each showing; deleting through a
 * QPointer the parent has already cleared does nothing.
 */
#include "discard/DiscardWindows.h"

namespace polcaro::discard {

DiscardWindows::DiscardWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : discard_(new TForm33(dm, dialogs, parent)), log_(new TForm62(dm, parent)) {}

DiscardWindows::~DiscardWindows() {
    delete discard_.data();
    delete log_.data();
}

void DiscardWindows::showDiscard() {
    discard_->showModal();
}

void DiscardWindows::showDiscardLog() {
    log_->showModal();
}

}  // namespace polcaro::discard
