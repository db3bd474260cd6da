#pragma once
// `TForm49`, the lending browse window: every lending (cancelled and discarded ones too) in a
// read-only grid on `Query_Kolcs`, ordered by the take-away time, with a navigator, the
// free-text search over eleven columns, "N" (the current lending on `TQuickReport52`), "L"
// (the rows shown on `TQuickReport53`), the count and "Befejezés". It only reads.

#include "lending/DueDateColumn.h"
#include "ui/ModalWindow.h"

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class QueryDataset;
}  // namespace polcaro::db
namespace polcaro::printing {
class ReportPreviewer;
}
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
class RecordNavigator;
struct BrowseQuery;
}  // namespace polcaro::ui

namespace polcaro::lending {

class TQuickReport52;
class TQuickReport53;

// All columns of `Kolcsonzes`, the eleven searched columns, ordered by `ELVITEL_DATIDOP`.
const ui::BrowseQuery& lendingBrowseQuery();

class TForm49 : public ui::ModalWindow {
    Q_OBJECT
public:
    // The templates and the previewer must outlive the window.
    TForm49(db::TDataModule1& dataModule, Dialogs& dialogs, TQuickReport52& sheet,
            TQuickReport53& list, printing::ReportPreviewer& previewer, QWidget* parent = nullptr);

    void listAll();
    void search();
    void searchFor(const QString& text);
    // "N" and "L".
    void printLending();
    void printList();

    QString countText() const;
    ui::DatasetGrid& grid() const { return *grid_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bindGrid();
    void showCount();

    db::QueryDataset& query_;
    Dialogs& dialogs_;
    TQuickReport52& sheet_;
    TQuickReport53& list_;
    printing::ReportPreviewer& previewer_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
    bool gridBound_ = false;
    DueDateColumn dueDates_;
};

}  // namespace polcaro::lending
