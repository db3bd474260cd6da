#pragma once
// The book rows (`Konyv`) of one title as the operations that change them find them: by the
// row's identity where it is known, else by the exact title. Where the rows have no identity
// (the schema steps could not run) and a title is held by more than one row, an operation on it
// cannot tell the rows apart and is refused with ambiguousTitleMessage.

#include "database/Connection.h"

namespace polcaro::db {

// "A(z) "<title>" címmel több könyv is fel van véve, ezért …": names the title and asks the user
// to retitle one of the rows.
QString ambiguousTitleMessage(const QString& title);

// Whether the working database's `table` has `column` (the invisible columns included).
bool hasColumn(const Connection& c, const QString& table, const QString& column);

// One book row locked for the caller's transaction.
struct LockedBookRow {
    bool found = false;
    bool ambiguous = false;  // several rows hold the title and none was named by identity
    bool lent = false;       // its KVE
    qint64 id = 0;           // its identity; 0 where the table has none
};

// Locks the row `id` (when not 0) or the rows of the exact `title` (SELECT … FOR UPDATE) and reads
// the lent flag under the lock. By identity, a row whose title is no longer `title` (retitled
// meanwhile) counts as not found unless `anyTitle`. By title, several rows are ambiguous, unless
// `preferLent` and the rows have identities and just one of them is lent: that one is the book.
LockedBookRow lockBookRow(const Connection& c, qint64 id, const QString& title,
                          bool anyTitle = false, bool preferLent = false);

// Sets KVE of the locked row (by identity, else by exact title).
void setBookRowLent(const Connection& c, const LockedBookRow& book, const QString& title,
                    bool lent);

// Whether a lending of the book is still open: not returned, not cancelled, not discarded. The
// lendings of a book row are those that name it by identity (`linked`: the lendings can), and
// those of its title that name no row (written before the identities or by an older copy).
// `bookId` 0: the lendings of the title that name no row (all of them when not `linked`).
bool openLendingExists(const Connection& c, const QString& title, qint64 bookId, bool linked);

// The condition (for TableDataset::setServerCondition on `Konyv`) that keeps the books whose
// title is held by more than one row, exactly (letter case counts).
QString duplicateTitleCondition();

// The number of rows whose title is exactly `title` (letter case counts).
int bookRowsWithTitle(const Connection& c, const QString& title);

}  // namespace polcaro::db
