/*
 * Builds the book browse windows and their reports once and shows them on demand. The browse
 * window, the detail view and the list report work on the one `Query_Konyv`, so a search made in
 * one of them is what the others show.
 */
#include "books/BookBrowseWindows.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "printing/QtReportPreviewer.h"

namespace polcaro::books {

BrowseWindows::BrowseWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : BrowseWindows(dm, dialogs, std::make_unique<printing::QtReportPreviewer>(dialogs, parent),
                    nullptr, parent) {}

BrowseWindows::BrowseWindows(db::TDataModule1& dm, Dialogs& dialogs,
                             printing::ReportPreviewer& previewer, QWidget* parent)
    : BrowseWindows(dm, dialogs, nullptr, &previewer, parent) {}

// Exactly one of `ownPreviewer` and `previewer` is set. The choice tests the member
// `ownPreviewer_`, since the parameter has been moved from by then. Members are built in their
// order of declaration, and later ones use earlier ones.
BrowseWindows::BrowseWindows(db::TDataModule1& dm, Dialogs& dialogs,
                             std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                             printing::ReportPreviewer* previewer, QWidget* parent)
    : dm_(dm),
      dialogs_(dialogs),
      ownPreviewer_(std::move(ownPreviewer)),
      sheet_(std::make_unique<TQuickReport54>()),
      list_(std::make_unique<TQuickReport55>(dm.Query_Konyv)),
      actions_(std::make_unique<BookBrowseActions>(dm.Query_Konyv, dialogs, *sheet_, *list_,
                                                   ownPreviewer_ ? *ownPreviewer_ : *previewer)),
      detail_(new TForm51(dm, dialogs, *actions_, parent)),
      gallery_(new TForm120(dm, dialogs, *detail_, parent)),
      browse_(new TForm50(dm, dialogs, *actions_, *detail_, *gallery_, parent)) {}

// A window already destroyed by its parent leaves a null QPointer, and deleting that does nothing.
BrowseWindows::~BrowseWindows() {
    // The browse window before the windows it opens.
    delete browse_.data();
    delete gallery_.data();
    delete detail_.data();
}

void BrowseWindows::showBookBrowse() {
    browse_->showModal();
}

void BrowseWindows::showGallery() {
    browse_->showGallery();
}

}  // namespace polcaro::books
