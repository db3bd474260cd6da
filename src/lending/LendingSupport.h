#pragma once
// What the lending windows share: the borrower entry's name part, the search by the beginning of
// a value, the notes' line ends, the company name of the sheets, and the dataset handler's
// question around an operation that failed as a whole.

#include "database/Dataset.h"

#include <QString>
#include <functional>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class LocalTable;
class TableDataset;
}  // namespace polcaro::db

namespace polcaro::lending {

// The name part of a borrower entry: the text before its first " - ", or the whole text when it
// holds none ("Kovács Éva - K0000000042" gives "Kovács Éva").
QString borrowerNamePart(const QString& entry);

// Moves `dataset` to the first row (in its order) whose `column` begins with `text`, ignoring
// letter case; no match leaves the position. A database error shows "Hiba történt !!!".
// Answers whether a row was found.
bool locatePrefix(Dialogs& dialogs, db::Dataset& dataset, const QString& column,
                  const QString& text);

// The notes memo's text as `EGYEB` stores it: its lines joined by CR LF, as the book windows
// store their description (a line break typed as LF or CR LF alike).
QString storedNotes(const QString& memoText);
// A stored `EGYEB` as the memo shows it: CR LF, and a lone CR, begin a new line.
QString memoNotes(const QString& stored);

// The company name of the sheets: the local store's `CEG_NEV`, empty when the key has no row.
// A read error shows "Hiba történt !!!" and gives an empty name.
QString readCompanyName(db::LocalTable& config, Dialogs& dialogs);

// Runs `operation` (one transaction, rolled back when it throws). A database failure goes to the
// dataset's handler as the failure of `what`: Retry runs the whole operation again, Abort gives
// it up (answers false). Without a handler the failure is thrown on.
bool runWithRetry(db::Dataset& dataset, db::FailedOperation what,
                  const std::function<bool()>& operation);

}  // namespace polcaro::lending
