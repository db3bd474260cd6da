/*
 * Builds the lending list together with the two windows it opens, and shows the list on request.
 * Both public constructors delegate to the private one, which takes the previewer either as its
 * own or as the caller's.
 */
#include "lending/LendingWindows.h"

#include "printing/QtReportPreviewer.h"

namespace polcaro::lending {

LendingWindows::LendingWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : LendingWindows(dm, dialogs, std::make_unique<printing::QtReportPreviewer>(dialogs, parent),
                     nullptr, parent) {}

LendingWindows::LendingWindows(db::TDataModule1& dm, Dialogs& dialogs,
                               printing::ReportPreviewer& previewer, QWidget* parent)
    : LendingWindows(dm, dialogs, nullptr, &previewer, parent) {}

// One of the two previewer arguments must be set: without `ownPreviewer` the code dereferences
// `previewer`. Members are initialised in their declared order, so `*lending_` and `*return_`
// exist before the list takes references to them.
LendingWindows::LendingWindows(db::TDataModule1& dm, Dialogs& dialogs,
                               std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                               printing::ReportPreviewer* previewer, QWidget* parent)
    : ownPreviewer_(std::move(ownPreviewer)),
      lending_(new TForm27(dm, dialogs, ownPreviewer_ ? *ownPreviewer_ : *previewer, parent)),
      return_(new TForm29(dm, dialogs, ownPreviewer_ ? *ownPreviewer_ : *previewer, parent)),
      list_(new TForm26(dm, dialogs, *lending_, *return_, parent)) {}

LendingWindows::~LendingWindows() {
    // The list before the windows it opens.
    delete list_.data();
    delete lending_.data();
    delete return_.data();
}

void LendingWindows::showLendingList() {
    list_->showModal();
}

}  // namespace polcaro::lending
