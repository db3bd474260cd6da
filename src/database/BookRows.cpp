/*
 * Locks and updates the rows of `Konyv` and counts the rows and open lendings of a title. A change
 * begins with lockBookRow, whose result goes on to setBookRowLent in the same transaction, because
 * the FOR UPDATE locks last only until that ends. An identity of 0 means that no row is named, and
 * the title then selects the rows.
 */
#include "database/BookRows.h"

#include "database/ExactMatch.h"
#include "database/RowIdentity.h"
#include "database/Schema.h"

#include <QSqlQuery>
#include <vector>

namespace polcaro::db {

QString ambiguousTitleMessage(const QString& title) {
    return QStringLiteral(
               "A(z) \"%1\" címmel több könyv is fel van véve, ezért nem dönthető el, "
               "melyikre vonatkozik a művelet ! Előbb adjon az egyiknek más címet.")
        .arg(title);
}

// An absent column gives an empty result here, whereas a statement that names it would fail;
// lockBookRow therefore asks before it selects the identity.
bool hasColumn(const Connection& c, const QString& table, const QString& column) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT 1 FROM information_schema.COLUMNS WHERE "
                                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND "
                                        "COLUMN_NAME = ?"),
                         {table, column}, QStringLiteral("SQL"));
    return q.next();
}

LockedBookRow lockBookRow(const Connection& c, qint64 id, const QString& title, bool anyTitle,
                          bool preferLent) {
    LockedBookRow book;
    const QString rowId = quoteIdentifier(rowIdColumn());
    if (id != 0) {
        QVariantList params{id};
        QString sql = QStringLiteral("SELECT `KVE`, %1 FROM `Konyv` WHERE %1 = ?").arg(rowId);
        if (!anyTitle)
            sql += QStringLiteral(" AND ") + exactMatch(QStringLiteral("`CIM`"), title, params);
        QSqlQuery q = c.exec(sql + QStringLiteral(" FOR UPDATE"), params, QStringLiteral("edit"));
        if (q.next()) {
            book.found = true;
            book.lent = q.value(0).toInt() != 0;
            book.id = id;
        }
        // When no row matched, `id` is still 0, and setBookRowLent would go by the title: check
        // `found` first.
        return book;
    }
    QVariantList params;
    const QString where = indexedExactMatch(QStringLiteral("`CIM`"), title, params);
    const bool identity = hasColumn(c, QStringLiteral("Konyv"), rowIdColumn());
    QSqlQuery q = c.exec(QStringLiteral("SELECT `KVE`%1 FROM `Konyv` WHERE %2 FOR UPDATE")
                             .arg(identity ? QStringLiteral(", ") + rowId : QString(), where),
                         params, QStringLiteral("edit"));
    int rows = 0;
    std::vector<qint64> lentRows;
    while (q.next()) {
        ++rows;
        book.found = true;
        const bool lent = q.value(0).toInt() != 0;
        // With several rows the flag means that at least one of them is lent.
        if (lent) book.lent = true;
        if (identity) book.id = q.value(1).toLongLong();
        if (identity && lent) lentRows.push_back(book.id);
    }
    if (rows > 1) {
        // Of rows 4, 7 and 9 with only 7 lent, `preferLent` picks 7. With 7 and 9 lent the title
        // stays ambiguous, and `id` is reset so that the last row read is not taken for the book.
        if (preferLent && lentRows.size() == 1) {
            book.id = lentRows.front();
            book.lent = true;
        } else {
            book.ambiguous = true;
            book.id = 0;
        }
    }
    return book;
}

void setBookRowLent(const Connection& c, const LockedBookRow& book, const QString& title,
                    bool lent) {
    QVariantList params{lent ? 1 : 0};
    QString where;
    // Without an identity the update reaches every row of the title, so an ambiguous book must be
    // refused before this call.
    if (book.id != 0) {
        where = quoteIdentifier(rowIdColumn()) + QStringLiteral(" = ?");
        params << book.id;
    } else {
        where = indexedExactMatch(QStringLiteral("`CIM`"), title, params);
    }
    c.exec(QStringLiteral("UPDATE `Konyv` SET `KVE` = ? WHERE ") + where, params,
           QStringLiteral("post"));
}

// A plain read: every change of a book's lendings holds the book's row lock, which the caller's
// transaction holds, and at READ COMMITTED the read sees every commit. A locking read would also
// lock the lendings of other titles wherever the server scans the whole table, and two
// workstations settling different books then deadlocked.
bool openLendingExists(const Connection& c, const QString& title, qint64 bookId, bool linked) {
    QVariantList params;
    QString which = indexedExactMatch(QStringLiteral("`KONYV_CIM`"), title, params);
    if (linked) {
        const QString link = quoteIdentifier(lentBookIdColumn());
        if (bookId != 0) {
            // The outer brackets keep the OR together when the AND conditions are added below;
            // without them a returned lending that names the row would count as open.
            which = QStringLiteral("(%1 = ? OR (%1 IS NULL AND %2))").arg(link, which);
            // Parameters are bound by position, and the identity's placeholder stands before the
            // title's.
            params.prepend(bookId);
        } else {
            which = QStringLiteral("%1 IS NULL AND %2").arg(link, which);
        }
    }
    // NULL is tested beside '' and 0 because a comparison with NULL is never true, and such a
    // lending would be missed.
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT COUNT(*) FROM `Kolcsonzes` WHERE ") + which +
            QStringLiteral(" AND (`VISSZAH_DATIDOP` IS NULL OR `VISSZAH_DATIDOP` = '') AND "
                           "(`STORNVA` IS NULL OR `STORNVA` = 0) AND (`SELEJTEZVE` IS NULL OR "
                           "`SELEJTEZVE` = 0)"),
        params, QStringLiteral("SQL"));
    return q.next() && q.value(0).toInt() > 0;
}

// The same exact expression is compared and grouped, so of "Alma", "Alma" and "alma" only the
// first two are kept.
QString duplicateTitleCondition() {
    const QString exact = exactText(QStringLiteral("`CIM`"));
    return QStringLiteral("%1 IN (SELECT %1 FROM `Konyv` GROUP BY %1 HAVING COUNT(*) > 1)")
        .arg(exact);
}

// Takes no lock, so the number can be out of date by the time a change starts; lockBookRow finds
// out again under its lock.
int bookRowsWithTitle(const Connection& c, const QString& title) {
    QVariantList params;
    const QString where = indexedExactMatch(QStringLiteral("`CIM`"), title, params);
    QSqlQuery q = c.exec(QStringLiteral("SELECT COUNT(*) FROM `Konyv` WHERE ") + where, params,
                         QStringLiteral("SQL"));
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace polcaro::db
