/*
 * Loads books and open lendings into memory, with one narrow SELECT each. Row identities are
 * optional: each read first asks whether the identity column exists and widens its SELECT only
 * then, leaving ids at 0 otherwise. Lendings are grouped by title; a caller reads them, looks one
 * up with `of` and reports its closing through `closed`.
 */
#include "discard/DiscardSource.h"

#include "database/BookRows.h"
#include "database/Connection.h"
#include "database/RowIdentity.h"
#include "database/Schema.h"

namespace polcaro::discard {

namespace {

QString orderBy(const QString& column) {
    return column.isEmpty() ? QString()
                            : QStringLiteral(" ORDER BY ") + db::quoteIdentifier(column);
}

}  // namespace

std::vector<BookEntry> readBooks(const db::Connection& connection, const QString& orderColumn) {
    // The same flag adds the fourth column here and reads it at index 3 below; the two must change
    // together.
    const bool identity = db::hasColumn(connection, QStringLiteral("Konyv"), db::rowIdColumn());
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT CIM, ERTEK, SVE%1 FROM Konyv")
                .arg(identity ? QStringLiteral(", ") + db::quoteIdentifier(db::rowIdColumn())
                              : QString()) +
            orderBy(orderColumn),
        {}, QStringLiteral("discard"));
    std::vector<BookEntry> books;
    // QSqlQuery::size() is -1 when the driver cannot tell, so only a positive size reserves.
    if (const int size = q.size(); size > 0) books.reserve(size_t(size));
    while (q.next()) {
        BookEntry b;
        b.title = q.value(0);
        b.value = q.value(1).toDouble();
        b.discarded = !q.value(2).isNull() && q.value(2).toInt() != 0;
        if (identity) b.id = q.value(3).toLongLong();
        books.push_back(std::move(b));
    }
    return books;
}

void OpenLendings::read(const db::Connection& connection, const QString& orderColumn) {
    byTitle_.clear();
    const bool identity =
        db::hasColumn(connection, QStringLiteral("Kolcsonzes"), db::rowIdColumn());
    // Linked only together with an identity, which keeps the link at index 3, behind the id at 2.
    const bool linked =
        identity && db::hasColumn(connection, QStringLiteral("Kolcsonzes"), db::lentBookIdColumn());
    QString extra;
    if (identity) extra += QStringLiteral(", ") + db::quoteIdentifier(db::rowIdColumn());
    if (linked) extra += QStringLiteral(", ") + db::quoteIdentifier(db::lentBookIdColumn());
    // Empty as the lending filters read it: null or blank.
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT KONYV_CIM, ELVITEL_DATIDOP%1 FROM Kolcsonzes "
                                       "WHERE (VISSZAH_DATIDOP IS NULL OR VISSZAH_DATIDOP = '') "
                                       "AND (STORNVA IS NULL OR STORNVA = 0)")
                                .arg(extra) +
                            orderBy(orderColumn),
                        {}, QStringLiteral("discard"));
    while (q.next()) {
        OpenLending l{q.value(0), q.value(1)};
        if (identity) l.id = q.value(2).toLongLong();
        if (linked) l.bookId = q.value(3).toLongLong();
        // A null title converts to an empty string and is grouped under that key.
        byTitle_[l.title.toString()].append(std::move(l));
    }
}

// A lending that names another row is passed over: with stored bookIds 7 and 0, asking for row 5
// gives the second. The pointer refers into the list, so it lasts only until the next `read` or
// `closed`.
const OpenLending* OpenLendings::of(const QString& title, qint64 bookId) const {
    const auto it = byTitle_.constFind(title);
    if (it == byTitle_.cend()) return nullptr;
    for (const OpenLending& l : *it)
        if (l.bookId == 0 || l.bookId == bookId) return &l;
    return nullptr;
}

void OpenLendings::closed(const QString& title, const OpenLending* lending) {
    const auto it = byTitle_.find(title);
    if (it == byTitle_.end() || !lending) return;
    // Matches by address, so `lending` must be the pointer that `of` gave, not a copy.
    for (qsizetype i = 0; i < it->size(); ++i)
        if (&it->at(i) == lending) {
            it->removeAt(i);
            break;
        }
    if (it->isEmpty()) byTitle_.erase(it);
}

}  // namespace polcaro::discard
