/*
 * Creates the new-book and modify windows first because the list is constructed with both, and
 * deletes in the reverse order so the list goes before them.
 */
#include "books/BookWindows.h"

namespace polcaro::books {

BookWindows::BookWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : newBook_(new TForm24(dm, dialogs, parent)),
      modifyBook_(new TForm25(dm, dialogs, parent)),
      list_(new TForm23(dm, dialogs, *newBook_, *modifyBook_, parent)) {}

BookWindows::~BookWindows() {
    delete list_.data();
    delete modifyBook_.data();
    delete newBook_.data();
}

void BookWindows::showBookList() {
    list_->showModal();
}

}  // namespace polcaro::books
