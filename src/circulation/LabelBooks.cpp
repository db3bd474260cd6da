/*
 * Reads book rows from `Konyv` and turns them into label contents, either for a list of titles or
 * for one storing day. Both queries select the same three columns in the same order, because
 * fromRow() reads them by position.
 */
#include "circulation/LabelBooks.h"

#include "common/DateText.h"
#include "lending/Circulation.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace polcaro::circulation {

namespace {

LabelBook fromRow(const QSqlQuery& q) {
    return {lending::copyCode(q.value(0).toLongLong()), q.value(1).toString(),
            q.value(2).toString()};
}

}  // namespace

std::vector<LabelBook> labelBooksOfTitles(const db::Connection& connection,
                                          const QStringList& titles) {
    // The titles go in groups of bound values; rows are matched to their titles exactly
    // (letter case included) and put in the titles' order.
    QHash<QString, std::vector<LabelBook>> byTitle;
    // The hash has no order of its own, so this list keeps each title at its first place in the
    // input and the result is built from it.
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& t : titles)
        if (!seen.contains(t)) {
            seen.insert(t);
            distinct << t;
        }
    constexpr qsizetype kGroup = 400;
    // 900 different titles make three queries of 400, 400 and 100 marks. With no titles the loop
    // does not run, so an empty IN list is never sent.
    for (qsizetype start = 0; start < distinct.size(); start += kGroup) {
        const QStringList group = distinct.mid(start, kGroup);
        QStringList marks;
        QVariantList params;
        for (const QString& t : group) {
            marks << QStringLiteral("?");
            params << t;
        }
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT `SOR_AZ`, `CIM`, `MEGTALALH` FROM `Konyv` WHERE `CIM` IN (%1) "
                           "ORDER BY `SOR_AZ`")
                .arg(marks.join(QStringLiteral(", "))),
            params, QStringLiteral("SQL"));
        while (q.next()) {
            const QString title = q.value(1).toString();
            // The server's comparison may be looser than QString's: a row "alma" found for "Alma"
            // is dropped unless "alma" was asked for as well.
            if (seen.contains(title)) byTitle[title].push_back(fromRow(q));
        }
    }
    std::vector<LabelBook> books;
    for (const QString& t : distinct)
        for (const LabelBook& b : byTitle.value(t)) books.push_back(b);
    return books;
}

std::vector<LabelBook> labelBooksStoredOn(const db::Connection& connection, const QDate& day) {
    QSqlQuery q = connection.exec(QStringLiteral("SELECT `SOR_AZ`, `CIM`, `MEGTALALH` FROM `Konyv` "
                                                 "WHERE `TARDAT` = ? ORDER BY `CIM`, `SOR_AZ`"),
                                  {dateText(day)}, QStringLiteral("SQL"));
    std::vector<LabelBook> books;
    while (q.next()) books.push_back(fromRow(q));
    return books;
}

}  // namespace polcaro::circulation
