#pragma once
// `TForm49`, the lending browse window: every lending (cancelled and discarded ones too) in the
// browse window (see ui/BrowseWindow.h) of `Query_Kolcs`, ordered by the take-away time, with
// the free-text search over eleven columns, "N" (the current lending on `TQuickReport52`) and
// "L" (the rows shown on `TQuickReport53`). It only reads.

#include "lending/DueDateColumn.h"
#include "ui/BrowseWindow.h"

namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::lending {

class TQuickReport52;
class TQuickReport53;

// All columns of `Kolcsonzes`, the eleven searched columns, ordered by `ELVITEL_DATIDOP`.
const ui::BrowseQuery& lendingBrowseQuery();

class TForm49 : public ui::BrowseWindow {
    Q_OBJECT
public:
    // The templates and the previewer must outlive the window.
    TForm49(db::TDataModule1& dataModule, Dialogs& dialogs, TQuickReport52& sheet,
            TQuickReport53& list, printing::ReportPreviewer& previewer, QWidget* parent = nullptr);

    // "N" and "L".
    void printRecord() override;
    void printList() override;

protected:
    ui::BrowseQuery browseQuery() const override;
    std::vector<ui::GridColumn> gridColumns() const override;
    // The due dates follow the period as it stands when the window opens.
    void aboutToList() override;

private:
    TQuickReport52& sheet_;
    TQuickReport53& list_;
    printing::ReportPreviewer& previewer_;
    DueDateColumn dueDates_;
};

}  // namespace polcaro::lending
