#pragma once
// The list window of the name-keyed family (TForm7, TForm10, TForm13, TForm16): a strip of
// "Felvétel", "Módosítás", "Törlés", a navigator (first, prior, next, last, refresh), the
// search button, the count display and "Befejezés" over a read-only grid of the member's
// table; for a member that has them, a read-only memo and a picture box under the grid.
// The new and modify windows are passed in; the list opens them on its current record.

#include "masterdata/NamedEntity.h"
#include "ui/ModalWindow.h"

class QPlainTextEdit;
class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::ui {
class DatasetGrid;
class PhotoBox;
class RecordCountDisplay;
class RecordNavigator;
class WindowStrip;
}  // namespace polcaro::ui

namespace polcaro::masterdata {

class NamedListWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    NamedListWindow(const NamedEntity& entity, db::TDataModule1& dataModule, Dialogs& dialogs,
                    ui::ModalWindow& newWindow, ui::ModalWindow& modifyWindow, QWidget* parent);

    const NamedEntity& entity() const { return entity_; }
    db::TableDataset& table() const { return table_; }

    // "Felvétel": the new window, modally.
    void addRecord();
    // "Módosítás": re-reads the table, puts the current record into edit state, shows the
    // modify window modally and cancels an edit still pending when it closes.
    bool modifyRecord();
    // "Törlés": the named question, then the current record goes.
    bool deleteRecord();
    // The search button: the first record whose name begins with the answer.
    bool search();

    ui::DatasetGrid& grid() const { return *grid_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }
    ui::RecordCountDisplay& countDisplay() const { return *count_; }
    ui::WindowStrip& strip() const { return *strip_; }
    QPlainTextEdit* memo() const { return memo_; }
    ui::PhotoBox* photoBox() const { return photo_; }

protected:
    void showEvent(QShowEvent* event) override;

    db::TDataModule1& dataModule_;
    Dialogs& dialogs_;

private:
    void showMemo();

    const NamedEntity& entity_;
    db::TableDataset& table_;
    ui::ModalWindow& newWindow_;
    ui::ModalWindow& modifyWindow_;
    ui::WindowStrip* strip_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
    QPlainTextEdit* memo_ = nullptr;
    ui::PhotoBox* photo_ = nullptr;
};

}  // namespace polcaro::masterdata
