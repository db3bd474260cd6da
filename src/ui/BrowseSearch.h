#pragma once
// The free-text search of the browse windows: the rows in which any of the listed columns
// contains the typed text. The text becomes one LIKE pattern ("%" + text + "%"), bound once
// for every column, so "%" and "_" typed by the user act as wildcards and nothing the user
// types becomes part of the statement. Letter case follows the database collation.

#include "database/QueryDataset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace polcaro {
class Dialogs;
}

namespace polcaro::ui {

// What a browse window reads: `select` is the column list ("*" or named columns), `table` the
// table, `searched` the columns the search looks in, `order` the ORDER BY column (an indexed
// one: the rows are read keys first and found again by it).
struct BrowseQuery {
    QString select;
    QString table;
    QStringList searched;
    QString order;

    // Every row, read keys first.
    db::KeyedSelect everyRow() const;
    // The search, read keys first: one "LIKE ?" per searched column, joined by OR.
    db::KeyedSelect matching() const;
    // The statements of everyRow() and matching(), as one read would run them.
    QString allRows() const { return everyRow().sql(); }
    QString search() const { return matching().sql(); }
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
// The same with a statement read keys first.
bool reopenQuery(db::QueryDataset& query, const db::KeyedSelect& select, const QVariantList& params,
                 Dialogs& dialogs);

}  // namespace polcaro::ui
