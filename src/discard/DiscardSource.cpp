#include "discard/DiscardSource.h"

#include "database/Connection.h"
#include "database/Schema.h"

namespace polcaro::discard {

namespace {

QString orderBy(const QString& column) {
    return column.isEmpty() ? QString()
                            : QStringLiteral(" ORDER BY ") + db::quoteIdentifier(column);
}

}  // namespace

std::vector<BookEntry> readBooks(const db::Connection& connection, const QString& orderColumn) {
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT CIM, ERTEK, SVE FROM Konyv") + orderBy(orderColumn),
                        {}, QStringLiteral("discard"));
    std::vector<BookEntry> books;
    if (const int size = q.size(); size > 0) books.reserve(size_t(size));
    while (q.next()) {
        BookEntry b;
        b.title = q.value(0);
        b.value = q.value(1).toDouble();
        b.discarded = !q.value(2).isNull() && q.value(2).toInt() != 0;
        books.push_back(std::move(b));
    }
    return books;
}

void OpenLendings::read(const db::Connection& connection, const QString& orderColumn) {
    byTitle_.clear();
    // Empty as the lending filters read it: null or blank.
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT KONYV_CIM, ELVITEL_DATIDOP FROM Kolcsonzes "
                                       "WHERE (VISSZAH_DATIDOP IS NULL OR VISSZAH_DATIDOP = '') "
                                       "AND (STORNVA IS NULL OR STORNVA = 0)") +
                            orderBy(orderColumn),
                        {}, QStringLiteral("discard"));
    while (q.next()) {
        OpenLending l{q.value(0), q.value(1)};
        byTitle_[l.title.toString()].append(std::move(l));
    }
}

const OpenLending* OpenLendings::of(const QString& title) const {
    const auto it = byTitle_.constFind(title);
    return it == byTitle_.cend() ? nullptr : &it->constFirst();
}

void OpenLendings::closed(const QString& title) {
    const auto it = byTitle_.find(title);
    if (it == byTitle_.end()) return;
    it->removeFirst();
    if (it->isEmpty()) byTitle_.erase(it);
}

}  // namespace polcaro::discard
