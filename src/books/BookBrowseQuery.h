#pragma once
// What the book browse windows read through `Query_Konyv`: every column of `Konyv` but the
// photo, ordered by `CIM`, either all rows or the rows in which one of 26 text columns
// contains the searched text. Both are read keys first: the titles of the matching books give
// the count and the first screen, the rows are fetched as the windows and reports need them.
// The photo of the current row is read on its own when a window shows it, so a search over a
// large catalogue never carries every cover picture.

#include "ui/BrowseSearch.h"

#include <QByteArray>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class Dataset;
class QueryDataset;
}  // namespace polcaro::db

namespace polcaro::books {

// Every column of `Konyv` except `FOTO`, the table, the 26 searched columns and the order.
const ui::BrowseQuery& bookBrowseQuery();

// Opens `query` on every book; a database error is shown. Answers whether it opened.
bool openAllBooks(db::QueryDataset& query, Dialogs& dialogs);
// Re-opens `query` on the books matching `text` (wait cursor while it runs).
bool searchBooks(db::QueryDataset& query, Dialogs& dialogs, const QString& text);

// The photo bytes of the book on the current row of `query`, read from `Konyv` by the row's
// title (exact, letter case included) and ISBN; empty when the row has no photo, when there is
// no current row or the book is gone. Throws DbError.
QByteArray readCurrentBookPhoto(const db::Dataset& query);

}  // namespace polcaro::books
