#pragma once
// The lending browse side, created once: TForm49 with its templates TQuickReport52 (one
// lending) and TQuickReport53 (the list). The main window's "Keresés - Áttekintés -
// Listázás" → "Kölcsönzések" and the toolbar button "Kölcsönzés adatok áttekintése" call
// showLendingBrowse().

#include "lending/LendingBrowseWindow.h"
#include "lending/LendingListReport.h"
#include "lending/LendingRecordSheet.h"

#include <QPointer>
#include <memory>

namespace polcaro::lending {

class LendingBrowseWindows {
public:
    // The window is a child of `parent`; the data module, the dialogs and `previewer` must
    // outlive it.
    LendingBrowseWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                         printing::ReportPreviewer& previewer, QWidget* parent);
    // The same with the program's own previewer.
    LendingBrowseWindows(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~LendingBrowseWindows();
    LendingBrowseWindows(const LendingBrowseWindows&) = delete;
    LendingBrowseWindows& operator=(const LendingBrowseWindows&) = delete;

    void showLendingBrowse();

    TForm49& browse() const { return *browse_; }
    TQuickReport52& sheet() const { return *sheet_; }
    TQuickReport53& list() const { return *list_; }

private:
    LendingBrowseWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                         std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                         printing::ReportPreviewer* previewer, QWidget* parent);

    std::unique_ptr<printing::ReportPreviewer> ownPreviewer_;
    std::unique_ptr<TQuickReport52> sheet_;
    std::unique_ptr<TQuickReport53> list_;
    QPointer<TForm49> browse_;
};

}  // namespace polcaro::lending
