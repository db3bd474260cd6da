#pragma once
// What the maintenance lists share: the search by the beginning of a value, the message of a
// table in edit state, and the exact look-up of a name that leaves the current row alone.

#include <QString>
#include <functional>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TableDataset;
}

namespace polcaro::masterdata {

// Shown when a search or closing meets a changed row that is neither stored nor cancelled.
QString editingMessage();

// A search text must consist of characters the database holds (latin2): the server cannot
// compare another character (an emoji) with its columns and would answer with an "Illegal mix
// of collations" error. Such a text gets a message naming the character and answers false;
// nothing is searched.
bool checkSearchText(Dialogs& dialogs, const QString& text);

// The search of a maintenance list. Refused with editingMessage() while `table` is in edit
// state (a new row being typed does not count). Asks "Keresés:" / `prompt` with an empty
// default; an empty or cancelled answer does nothing, a text that fails checkSearchText() is
// refused with its message. Otherwise runs `beforeLocate` (when
// given) and moves to the first row, in the table's order, whose `column` begins with the
// answer, ignoring letter case; no match leaves the current row and says nothing. A database
// error shows "Hiba történt !!!". Answers whether a row was found.
bool searchByPrefix(Dialogs& dialogs, db::TableDataset& table, const QString& column,
                    const QString& prompt, const std::function<void()>& beforeLocate = {});

}  // namespace polcaro::masterdata
