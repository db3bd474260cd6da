#pragma once
// The changes of a lending's life cycle, each one database transaction, so that the lending row
// and the book's lent flag `Konyv`.`KVE` change together or not at all:
//
//   Lending       appends the `Kolcsonzes` row and sets `KVE` true;
//   Return        writes the return into the chosen lending and clears `KVE`;
//   Cancellation  sets `STORNVA` of a lending and clears `KVE`.
//
// Every operation first locks the book's row (SELECT ... FOR UPDATE) and reads its flag again
// under the lock. Two workstations that lend the same book at the same moment are thereby put in
// a row: the second waits for the first to commit and then finds the book lent.
//
// `KVE` follows the open lendings of the title: a return or a cancellation leaves it true while
// another open lending (not returned, not cancelled, not discarded) of the same title exists.
//
// A book is the `Konyv` row the lending names by identity (KONYV_SOR_AZ), or where there is none
// the row whose `CIM` equals the lending's title exactly, letter case included; a title held by
// several rows without identities makes the operation refuse, changing nothing.
// Failures throw db::DbError after the transaction was rolled back.

#include "database/TableDataset.h"

#include <QDate>
#include <optional>

namespace polcaro::lending {

// What a new lending row records.
struct LendingRecord {
    QString borrowerName;      // KINEK_NEV
    QString membershipNumber;  // KINEK_TAGS_SZAM
    QString title;             // KONYV_CIM, also the book it lends
    QString author;            // KONYV_SZERZO
    QString isbn;              // KONYV_ISBN
    QString takeAwayTime;      // ELVITEL_DATIDOP, as typed
    QString condition;         // ELVITEL_ALLAPOT
    QString notes;             // EGYEB
    qint64 bookId = 0;         // the chosen book row's identity; 0: the book of the title
};

enum class LendOutcome {
    Lent,          // the row was appended and the book marked as lent
    AlreadyLent,   // the book's KVE was true: nothing written
    BookMissing,   // no book has the title (deleted or retitled meanwhile): nothing written
    Ambiguous,     // several rows hold the title and none is named by identity: nothing written
    LimitReached,  // the borrower has as many open lendings as the loan limit: nothing written
};

// The shared circulation settings as one lending read them, and the due date it stored.
struct LendingTerms {
    int lendingDays = 0;
    std::optional<int> loanLimit;
    QDate dueDate;  // the take-away day plus the period (null when the time did not read)
    bool dueDateStored = false;  // the database has the due-date column
};

// The loan limit: the borrower's row is locked (SELECT ... FOR UPDATE) inside the lending's
// transaction and the open lendings under the borrower's name counted under that lock, so two
// workstations lending to one borrower at once are put in a row and never pass the limit.
class Lending {
public:
    explicit Lending(const db::Connection& connection) : connection_(connection) {}
    LendOutcome run(const LendingRecord& record) const;
    // The settings and due date of the last run.
    const LendingTerms& terms() const { return terms_; }

private:
    const db::Connection& connection_;
    mutable LendingTerms terms_;
};

// The number of open lendings (not returned, not cancelled, not discarded) under the exact
// borrower name.
int openLendingCount(const db::Connection& connection, const QString& borrowerName);

// What a return records in the lending row.
struct ReturnRecord {
    QString returnTime;  // VISSZAH_DATIDOP, as typed
    QString condition;   // VISSZAH_ALLAPOT
    QString notes;       // EGYEB
};

// Records the return in the current row of `lendings` (a table dataset on `Kolcsonzes`), which
// is put into edit state inside the transaction. A book already not lent is not written again.
// Answers false when the edit or the store was given up at the dataset handler's question;
// nothing is written then.
class Return {
public:
    explicit Return(db::TableDataset& lendings) : lendings_(lendings) {}
    bool run(const ReturnRecord& record);
    // Why the last run wrote nothing without a question (the lending's title is held by several
    // book rows that have no identity); empty otherwise.
    const QString& refusal() const { return refusal_; }

private:
    db::TableDataset& lendings_;
    QString refusal_;
};

// Cancels the current row of `lendings`: `STORNVA` true and, when the book exists, `KVE` as the
// remaining open lendings of the title say. A lending whose book is gone is still cancelled.
// Answers false when the edit or store of the lending was given up (nothing written).
class Cancellation {
public:
    explicit Cancellation(db::TableDataset& lendings) : lendings_(lendings) {}
    bool run();
    // As Return::refusal.
    const QString& refusal() const { return refusal_; }

private:
    db::TableDataset& lendings_;
    QString refusal_;
};

// The book of a title as the database holds it now (no lock).
struct BookFacts {
    bool found = false;
    QString edition;  // KIADAS
    QString year;     // KIADEV
    bool lent = false;
};
BookFacts readBook(const db::Connection& connection, const QString& title);

// The number of books that are lent and not discarded.
int lentBookCount(const db::Connection& connection);

}  // namespace polcaro::lending
