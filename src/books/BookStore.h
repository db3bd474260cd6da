#pragma once
// The changes the book windows make to the database, without a window: new books (several
// copies in one transaction), the stored changes of the current book, new values of the
// reference lists, the retitle, and the delete. Each works on the data module's datasets
// (`tbl_Konyv` and the list tables), so the windows and the data module's handlers see every
// change; failures of store, edit and delete go to the data module's retry questions.
//
// A book that is out on loan keeps its title and its row: its open lending names it by title,
// and the return finds the book by that title.

#include "books/BookRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db

namespace polcaro::books {

// The result of an operation that the window reports: whether it was done, and the message
// to show ("Figyelem:"), empty when there is none.
struct BookOutcome {
    bool done = false;
    QString message;
};

// What storing a new book did: whether it was stored, the message to show (empty when the
// user gave up at a retry question or the book was stored), and the reference-list values
// that were added (list number and text), which the new-book window appends to its lists.
struct NewBookOutcome {
    bool done = false;
    QString message;
    std::vector<std::pair<int, QString>> addedListValues;
};

class BookStore {
public:
    explicit BookStore(db::TDataModule1& dataModule) : dm_(dataModule) {}

    // A new book as "Tárol" of the new-book window stores it, and as every import stores
    // each of its books: the checks and conversions of `input` (the first failure's message),
    // a title already in the catalogue refused, the copies' titles, every copy inserted in one
    // transaction (with `photo` when not empty), then the new reference-list values.
    NewBookOutcome storeNewBook(const BookInput& input, const QByteArray& photo);

    // The message for a title that is in the catalogue already.
    static QString titleTakenText() {
        return QStringLiteral("A megadott címmel már van felvéve könyv a rendszerbe !");
    }

    // Inserts one row per title with `values`, `SVE` and `KVE` false and the photo (none when
    // empty), all in one transaction. False when the user gave up at a retry question: then no
    // row is stored and `tbl_Konyv` is read again.
    bool insertBooks(const QStringList& titles, const BookValues& values, const QByteArray& photo);

    // Writes `values` into the current row of `tbl_Konyv` (put into edit state when it is not)
    // and stores it; `SVE` and `KVE` are left alone; the photo only when given. False when the
    // edit or the store was given up; a failed store leaves the row in edit state.
    bool storeCurrent(const BookValues& values, const std::optional<QByteArray>& photo);

    // The reference lists in their order: each list field whose trimmed text is not empty and
    // whose table has no row with that key (exactly as typed) gets one. Answers the lists that
    // got a new value (list number and text), so the window appends them to its own lists.
    std::vector<std::pair<int, QString>> addListValues(const BookInput& input);

    // The retitle of the modify window: refuses an empty title, the current title itself, a
    // title stored already (exactly), a missing original and a book out on loan; else stores
    // the new title in the row of `currentTitle`, which stays current.
    BookOutcome retitle(const QString& currentTitle, const QString& newTitle);

    // Whether the current book may be deleted: refused, with its message, while it is out on
    // loan.
    BookOutcome checkDeletable();

    // Whether the current book is out on loan: its lent flag, or an open lending (neither
    // returned nor cancelled) under its title on the server.
    bool currentIsLent();

    // The dataset of a book list's table.
    db::TableDataset& listTable(int list) const;

private:
    void write(db::TableDataset& table, const BookValues& values) const;

    db::TDataModule1& dm_;
};

}  // namespace polcaro::books
