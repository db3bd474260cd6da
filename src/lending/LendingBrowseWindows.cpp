/*
 * Creates the lending browse window together with its two print templates and, when none is passed
 * in, a previewer of its own.
 */
#include "lending/LendingBrowseWindows.h"

#include "database/DataModule.h"
#include "printing/QtReportPreviewer.h"

namespace polcaro::lending {

LendingBrowseWindows::LendingBrowseWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : LendingBrowseWindows(dm, dialogs,
                           std::make_unique<printing::QtReportPreviewer>(dialogs, parent), nullptr,
                           parent) {}

LendingBrowseWindows::LendingBrowseWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                           printing::ReportPreviewer& previewer, QWidget* parent)
    : LendingBrowseWindows(dm, dialogs, nullptr, &previewer, parent) {}

// Both public constructors end here with exactly one previewer given. The initialisers test the
// member, since the parameter has been moved from, and the templates must exist before the window
// that keeps references to them.
LendingBrowseWindows::LendingBrowseWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                           std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                                           printing::ReportPreviewer* previewer, QWidget* parent)
    : ownPreviewer_(std::move(ownPreviewer)),
      sheet_(std::make_unique<TQuickReport52>()),
      list_(std::make_unique<TQuickReport53>(dm.Query_Kolcs)),
      browse_(new TForm49(dm, dialogs, *sheet_, *list_, ownPreviewer_ ? *ownPreviewer_ : *previewer,
                          parent)) {}

LendingBrowseWindows::~LendingBrowseWindows() {
    // Deleted before the members go, as the window refers to them; if its parent destroyed it
    // earlier, the QPointer is null and nothing happens.
    delete browse_.data();
}

void LendingBrowseWindows::showLendingBrowse() {
    browse_->showModal();
}

}  // namespace polcaro::lending
