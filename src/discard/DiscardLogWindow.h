#pragma once
// `TForm62`, "Selejtezési napló:": every `S_Naplo` row, one per discard run, in the order of
// `tbl_S_Naplo` (by date), read-only. `FELTB` and `BAR` are not shown; numbers carry the
// decimal comma. The count is set when the window is shown.

#include "ui/ModalWindow.h"

namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
class RecordNavigator;
}  // namespace polcaro::ui

namespace polcaro::discard {

class TForm62 : public ui::ModalWindow {
    Q_OBJECT
public:
    explicit TForm62(db::TDataModule1& dataModule, QWidget* parent = nullptr);

    QString countText() const;
    ui::DatasetGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::TableDataset& log_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
};

}  // namespace polcaro::discard
