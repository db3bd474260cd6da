/*
 * Describes the book list as one query and runs it over every row or over those matching a search
 * text. The list leaves the pictures out, and the photo of the current row is fetched by itself
 * when asked for. Both list functions start from the same description, so their columns and order
 * agree.
 */
#include "books/BookBrowseQuery.h"

#include "common/Dialogs.h"
#include "database/ExactMatch.h"
#include "database/QueryDataset.h"
#include "database/Schema.h"

#include <QSqlQuery>

namespace polcaro::books {

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const ui::BrowseQuery& bookBrowseQuery() {
    static const ui::BrowseQuery query = [] {
        QStringList columns;
        // The table must be in the schema, as the pointer is used unchecked. Blob columns are
        // skipped so that a list of many books does not load every picture.
        for (const db::Column& c : db::schemaTable(QStringLiteral("Konyv"))->columns)
            if (!c.isBlob()) columns << c.name;
        ui::BrowseQuery q;
        q.select = columns.join(QStringLiteral(", "));
        q.table = QStringLiteral("Konyv");
        for (const char* c :
             {"CIM",      "TIP",       "KAT",      "KSZO",    "SZERZO", "KIADAS",    "KIADEV",
              "ISBN",     "NYELV",     "FORMATUM", "KOTES",   "BORITO", "BESZMODJA", "BESZBIZAZ",
              "BESZFORR", "BESZDAT",   "PENZNEM",  "ALLAPOT", "KIADO",  "NYOMDA",    "MEGTALALH",
              "TARDAT",   "DEDIKALAS", "LEIRAS",   "SDAT",    "SOK"})
            q.searched << QString::fromLatin1(c);
        q.order = QStringLiteral("CIM");
        return q;
    }();
    return query;
}

bool openAllBooks(db::QueryDataset& query, Dialogs& dialogs) {
    return ui::reopenQuery(query, bookBrowseQuery().everyRow(), {}, dialogs);
}

bool searchBooks(db::QueryDataset& query, Dialogs& dialogs, const QString& text) {
    // Stays in force until the function returns, so it covers the query too.
    WaitCursor wait(dialogs);
    const ui::BrowseQuery& q = bookBrowseQuery();
    return ui::reopenQuery(query, q.matching(), q.searchParams(text), dialogs);
}

// Finds the book again by title and ISBN, taken from the row the dataset stands on. A closed
// dataset, no current row or a null title gives an empty result without asking the server.
QByteArray readCurrentBookPhoto(const db::Dataset& query) {
    if (!query.isOpen() || query.currentRow() < 0) return {};
    const QVariant title = query.value(QStringLiteral("CIM"));
    if (title.isNull()) return {};
    // The plain comparison lets the server use the title index; the exact one keeps a title
    // that differs only in letter case from being taken.
    // Each condition appends its values in turn: the order of the marks is the order of the
    // values.
    QVariantList params;
    const QString byTitle = db::indexedExactMatch(QStringLiteral("CIM"), title, params);
    // Tells apart books that share a title.
    const QString byIsbn =
        db::exactMatch(QStringLiteral("ISBN"), query.value(QStringLiteral("ISBN")), params);
    const QString where = byTitle + QStringLiteral(" AND ") + byIsbn;
    QSqlQuery q = query.connection().exec(
        QStringLiteral("SELECT FOTO FROM Konyv WHERE %1 LIMIT 1").arg(where), params,
        QStringLiteral("photo"));
    // A book no longer found and a book without a photo both give an empty array; the caller
    // cannot tell them apart.
    if (!q.next() || q.value(0).isNull()) return {};
    return q.value(0).toByteArray();
}

}  // namespace polcaro::books
