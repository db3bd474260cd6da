#pragma once
// The lending windows, created once: the lending list TForm26 with the lending window TForm27
// and the return window TForm29 that it opens (with their sheets TQuickReport22 and
// TQuickReport30). The main window's command "Kölcsönzés adatok" calls showLendingList().

#include "lending/LendingListWindow.h"
#include "lending/LendingWindow.h"
#include "lending/ReturnWindow.h"

#include <QPointer>
#include <memory>

namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::lending {

class LendingWindows {
public:
    // The windows are children of `parent`; the data module, the dialogs and `previewer`
    // (through which the sheets are previewed) must outlive them.
    LendingWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                   printing::ReportPreviewer& previewer, QWidget* parent);
    // The same with the program's own previewer (a modal preview window).
    LendingWindows(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~LendingWindows();
    LendingWindows(const LendingWindows&) = delete;
    LendingWindows& operator=(const LendingWindows&) = delete;

    void showLendingList();

    TForm26& lendingList() const { return *list_; }
    TForm27& lendingWindow() const { return *lending_; }
    TForm29& returnWindow() const { return *return_; }

private:
    LendingWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                   std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                   printing::ReportPreviewer* previewer, QWidget* parent);

    std::unique_ptr<printing::ReportPreviewer> ownPreviewer_;
    // Guarded: when the parent goes first it has deleted them already.
    QPointer<TForm27> lending_;
    QPointer<TForm29> return_;
    QPointer<TForm26> list_;
};

}  // namespace polcaro::lending
