#pragma once
// `TForm50`, the book browse window: a read-only grid on `Query_Konyv` (the twelve columns of
// the book maintenance list) with a navigator, "Megtekint" (the detail view), the gallery
// button, the search, " N" (book sheet), " L " (book list), the count and "Befejezés". Every
// showing lists every book; it never moves the book table.

#include "ui/ModalWindow.h"

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class QueryDataset;
}  // namespace polcaro::db
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
class RecordNavigator;
}  // namespace polcaro::ui

namespace polcaro::books {

class BookBrowseActions;

class TForm50 : public ui::ModalWindow {
    Q_OBJECT
public:
    TForm50(db::TDataModule1& dataModule, Dialogs& dialogs, BookBrowseActions& actions,
            ui::ModalWindow& detail, ui::ModalWindow& gallery, QWidget* parent = nullptr);

    // Every book (what a showing does).
    void listAll();
    void search();
    // "Megtekint".
    void showDetail();
    // The gallery button: "Üres a könyv adattábla !" when `Konyv` has no rows.
    void showGallery();

    QString countText() const;
    ui::DatasetGrid& grid() const { return *grid_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCount();

    db::TDataModule1& dm_;
    db::QueryDataset& query_;
    Dialogs& dialogs_;
    BookBrowseActions& actions_;
    ui::ModalWindow& detail_;
    ui::ModalWindow& gallery_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
    bool gridBound_ = false;
};

}  // namespace polcaro::books
