#pragma once
// A reference list maintained in an editable grid directly on its table dataset (types,
// categories, currencies, settlements): a strip with the ten-button navigator, the search
// button, optionally the count display, and "Befejezés", over the grid. The window cannot be
// closed while a changed row is neither stored nor cancelled (a new row being typed does not
// stop it).

#include "ui/DatasetGrid.h"
#include "ui/ModalWindow.h"

#include <QSize>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db
namespace polcaro::ui {
class RecordCountDisplay;
class RecordNavigator;
class WindowStrip;
}  // namespace polcaro::ui

namespace polcaro::masterdata {

struct LookupList {
    db::TableDataset db::TDataModule1::*table = nullptr;
    QString caption;
    QString searchPrompt;  // "Keresendő típus:" ...
    QString searchColumn;
    std::vector<ui::GridColumn> columns;
    bool showsCount = false;
    QSize size{520, 480};
};

class LookupListWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    LookupListWindow(LookupList list, db::TDataModule1& dataModule, Dialogs& dialogs,
                     QWidget* parent);

    db::TableDataset& table() const { return table_; }
    // The search button.
    bool search();

    ui::DatasetGrid& grid() const { return *grid_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }
    // nullptr for the lists that show no count.
    ui::RecordCountDisplay* countDisplay() const { return count_; }

protected:
    bool canClose() override;
    // Runs after the prompt was answered, before the row is searched for.
    virtual void beforeLocate() {}
    void showEvent(QShowEvent* event) override;

    Dialogs& dialogs_;

private:
    LookupList list_;
    db::TableDataset& table_;
    ui::WindowStrip* strip_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_ = nullptr;
    ui::DatasetGrid* grid_;
};

}  // namespace polcaro::masterdata
