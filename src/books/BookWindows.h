#pragma once
// The book record windows, created once: the new-book window TForm24, the modify window
// TForm25 (created after TForm24, so the data module's list refresh reaches the new-book
// window first) and the maintenance list TForm23, which opens both. The main window's command
// "Könyv adatok" (menu and toolbar) calls showBookList().

#include "books/BookListWindow.h"
#include "books/ModifyBookWindow.h"
#include "books/NewBookWindow.h"

#include <QPointer>

namespace polcaro::books {

class BookWindows {
public:
    // The windows are children of `parent`; the data module and the dialogs must outlive them.
    BookWindows(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~BookWindows();
    BookWindows(const BookWindows&) = delete;
    BookWindows& operator=(const BookWindows&) = delete;

    // The maintenance list, modally.
    void showBookList();

    TForm23& bookList() const { return *list_; }
    TForm24& newBook() const { return *newBook_; }
    TForm25& modifyBook() const { return *modifyBook_; }

private:
    // Guarded: when the parent goes first it has deleted them already.
    QPointer<TForm24> newBook_;
    QPointer<TForm25> modifyBook_;
    QPointer<TForm23> list_;
};

}  // namespace polcaro::books
