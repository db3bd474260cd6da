#pragma once
// `TForm50`, the book browse window: the browse window (see ui/BrowseWindow.h) of `Query_Konyv`
// with the twelve columns of the book maintenance list, "Megtekint" (the detail view) and the
// gallery button, " N" (book sheet) and " L " (book list). Every showing lists every book; it
// never moves the book table.

#include "ui/BrowseWindow.h"

namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::books {

class BookBrowseActions;

class TForm50 : public ui::BrowseWindow {
    Q_OBJECT
public:
    TForm50(db::TDataModule1& dataModule, Dialogs& dialogs, BookBrowseActions& actions,
            ui::ModalWindow& detail, ui::ModalWindow& gallery, QWidget* parent = nullptr);

    // "Megtekint".
    void showDetail();
    // The gallery button: "Üres a könyv adattábla !" when `Konyv` has no rows.
    void showGallery();
    // " N" and " L ".
    void printRecord() override;
    void printList() override;

protected:
    ui::BrowseQuery browseQuery() const override;
    std::vector<ui::GridColumn> gridColumns() const override;

private:
    db::TDataModule1& dm_;
    BookBrowseActions& actions_;
    ui::ModalWindow& detail_;
    ui::ModalWindow& gallery_;
};

}  // namespace polcaro::books
