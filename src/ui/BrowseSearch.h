#pragma once
// The free-text search of the browse windows: the rows in which any of the listed columns
// contains the typed text. The text becomes one LIKE pattern ("%" + text + "%"), bound once
// for every column, so "%" and "_" typed by the user act as wildcards and nothing the user
// types becomes part of the statement. Letter case follows the database collation.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class QueryDataset;
}

namespace polcaro::ui {

// What a browse window reads: `select` is the column list ("*" or named columns), `table` the
// table, `searched` the columns the search looks in, `order` the ORDER BY column.
struct BrowseQuery {
    QString select;
    QString table;
    QStringList searched;
    QString order;

    // The statement that lists every row.
    QString allRows() const;
    // The search statement: one "LIKE ?" per searched column, joined by OR.
    QString search() const;
    // The bound values of search(): the pattern once per searched column.
    QVariantList searchParams(const QString& text) const;
};

// The prompt "Keresés:" / "Keresendő kifejezés:" with an empty default; a cancelled prompt
// gives the empty text.
QString askSearchText(Dialogs& dialogs);

// Closes `query`, sets its statement and parameters and opens it. A database error is shown
// with its text and leaves the query closed; answers whether it opened.
bool reopenQuery(db::QueryDataset& query, const QString& sql, const QVariantList& params,
                 Dialogs& dialogs);

}  // namespace polcaro::ui
