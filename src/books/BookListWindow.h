#pragma once
// `TForm23`, "Könyv adatok:": the book maintenance list. A read-only grid of `tbl_Konyv` with
// twelve columns, "Felvétel" (the new-book window), "Módosítás" (the modify window on the
// current book), "Törlés", the navigator, the searches by title and by ISBN and the count
// display. The filter of `tbl_Konyv` is saved when the window shows and restored when it
// closes.

#include "books/BookStore.h"
#include "ui/ModalWindow.h"

class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
class RecordNavigator;
class WindowStrip;
}  // namespace polcaro::ui

namespace polcaro::books {

class TForm24;
class TForm25;

class TForm23 : public ui::ModalWindow {
    Q_OBJECT
public:
    TForm23(db::TDataModule1& dataModule, Dialogs& dialogs, TForm24& newWindow,
            TForm25& modifyWindow, QWidget* parent = nullptr);

    // "Felvétel": the new-book window, modally.
    void addBook();
    // "Módosítás": re-reads the table; refuses an empty table and a discarded book; puts the
    // current book into edit state, shows the modify window and cancels an edit still pending
    // when it closes.
    bool modifyBook();
    // "Törlés": refuses an empty table and a book out on loan; asks, then deletes.
    bool deleteBook();
    // "Keresés - Cím": the first book in title order whose title begins with the answer.
    bool searchTitle();
    // "Keresés - ISBN": the first book in ISBN order whose ISBN begins with the answer; the
    // list is in title order again afterwards, with that book current.
    bool searchIsbn();
    // "Többször felvett címek" (a toggle): only the books whose title is held by more than one
    // row, so that a librarian can retitle one of them; off again when the window closes.
    void showDuplicateTitles(bool on);
    QPushButton* duplicatesButton() const { return duplicatesButton_; }

    ui::DatasetGrid& grid() const { return *grid_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }
    ui::RecordCountDisplay& countDisplay() const { return *count_; }
    ui::WindowStrip& strip() const { return *strip_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool search(const QString& column, const QString& prompt);
    void showCount();

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    db::TableDataset& table_;
    BookStore store_;
    TForm24& newWindow_;
    TForm25& modifyWindow_;
    ui::WindowStrip* strip_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
    QPushButton* duplicatesButton_ = nullptr;
    QString savedFilter_;
    bool savedFiltered_ = false;
    bool filterSaved_ = false;
};

}  // namespace polcaro::books
