#pragma once
// The book browse side, created once: the browse window TForm50, the detail view TForm51,
// the photo gallery TForm120 and the templates TQuickReport54 (book sheet) and TQuickReport55
// (book list). The main window calls one show method per command:
//
//   "Keresés - Áttekintés - Listázás" → "Könyvek", toolbar    showBookBrowse()   TForm50
//   toolbar "Könyv fotók áttekintése"                         showGallery()      TForm120
//
// The gallery command's empty-table guard belongs to the main window; showGallery() checks
// it too, as the browse window's button does.

#include "books/BookBrowseWindow.h"
#include "books/BookDetailWindow.h"
#include "books/BookListReport.h"
#include "books/BookSheetReport.h"
#include "books/GalleryWindow.h"

#include <QPointer>
#include <memory>

namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::books {

class BrowseWindows {
public:
    // The windows are children of `parent`; the data module, the dialogs and `previewer` must
    // outlive them.
    BrowseWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                  printing::ReportPreviewer& previewer, QWidget* parent);
    // The same with the program's own previewer.
    BrowseWindows(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~BrowseWindows();
    BrowseWindows(const BrowseWindows&) = delete;
    BrowseWindows& operator=(const BrowseWindows&) = delete;

    void showBookBrowse();
    void showGallery();

    TForm50& browse() const { return *browse_; }
    TForm51& detail() const { return *detail_; }
    TForm120& gallery() const { return *gallery_; }
    TQuickReport54& sheet() const { return *sheet_; }
    TQuickReport55& list() const { return *list_; }

private:
    BrowseWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                  std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                  printing::ReportPreviewer* previewer, QWidget* parent);

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    std::unique_ptr<printing::ReportPreviewer> ownPreviewer_;
    std::unique_ptr<TQuickReport54> sheet_;
    std::unique_ptr<TQuickReport55> list_;
    std::unique_ptr<BookBrowseActions> actions_;
    QPointer<TForm51> detail_;
    QPointer<TForm120> gallery_;
    QPointer<TForm50> browse_;
};

}  // namespace polcaro::books
