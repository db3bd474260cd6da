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

// The book a window opened: its row's identity (0 where the table has none) and its title.
struct OpenedBook {
    qint64 id = 0;
    QString title;
};

enum class NewBookResult {
    Stored,      // every copy stored
    TitleTaken,  // a book holds the typed title already (checked on the server): nothing stored
    GivenUp,     // the user gave up at a retry question: nothing stored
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
    // a title already in the catalogue refused (also one stored meanwhile on another
    // workstation: insertNewTitle), the copies' titles, every copy inserted in one transaction
    // (with `photo` when not empty), then the new reference-list values.
    NewBookOutcome storeNewBook(const BookInput& input, const QByteArray& photo);

    // The message for a title that is in the catalogue already.
    static QString titleTakenText() {
        return QStringLiteral("A megadott címmel már van felvéve könyv a rendszerbe !");
    }

    // Inserts one row per title with `values`, `SVE` and `KVE` false and the photo (none when
    // empty), all in one transaction. False when the user gave up at a retry question: then no
    // row is stored and `tbl_Konyv` is read again.
    bool insertBooks(const QStringList& titles, const BookValues& values, const QByteArray& photo);

    // insertBooks under the rule that no book holds `typedTitle` yet, checked on the server
    // under the title's named lock inside the store's transaction, so two workstations storing
    // one title at the same moment store it once.
    NewBookResult insertNewTitle(const QString& typedTitle, const QStringList& titles,
                                 const BookValues& values, const QByteArray& photo);

    // Makes the opened book's row the current row of `tbl_Konyv` again: by its identity, and
    // still with its title; without identities by its title, which one row must hold. Answers
    // the message that says why not (removed or retitled meanwhile: `goneMessage`; several rows
    // without identity hold the title), empty when it is current.
    QString goToOpened(const OpenedBook& book, const QString& goneMessage);
    // Writes `values` into the current row of `tbl_Konyv` (put into edit state when it is not)
    // and stores it; `SVE` and `KVE` are left alone; the photo only when given. False when the
    // edit or the store was given up; a failed store leaves the row in edit state.
    bool storeCurrent(const BookValues& values, const std::optional<QByteArray>& photo);
    // The modify window's store: storeCurrent on the opened book's row; when that row is gone
    // (removed or retitled meanwhile) or cannot be told from another, nothing is written and the
    // outcome says why.
    BookOutcome storeOpened(const OpenedBook& book, const BookValues& values,
                            const std::optional<QByteArray>& photo);

    // The reference lists in their order: each list field whose trimmed text is not empty and
    // whose table has no row with that key (exactly as typed) gets one. Answers the lists that
    // got a new value (list number and text), so the window appends them to its own lists.
    std::vector<std::pair<int, QString>> addListValues(const BookInput& input);

    // The retitle of the modify window: refuses an empty title, the current title itself, a
    // title stored already (exactly, checked on the server under the new title's named lock
    // inside the transaction that stores it), a missing original and a book out on loan; else
    // stores the new title in the opened book's row, which stays current.
    BookOutcome retitle(const OpenedBook& book, const QString& newTitle);

    // Whether the current book may be deleted: refused, with its message, while it is out on
    // loan.
    BookOutcome checkDeletable();

    // Whether the current book is out on loan: its lent flag, or an open lending (neither
    // returned nor cancelled) under its title on the server.
    bool currentIsLent();

    // "A könyvet időközben egy másik munkaállomás törölte vagy más címre módosította, …"
    static QString goneMessage();

private:
    void write(db::TableDataset& table, const BookValues& values) const;

    db::TDataModule1& dm_;
};

}  // namespace polcaro::books
