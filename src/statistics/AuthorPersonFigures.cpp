/*
 * Computes the figures for authors and for persons as ready-made label and text lines. The author
 * figures come entirely from server queries through FigureQueries. The person figures combine a
 * server row count with a pass in the client: personFigures reads the validity texts and
 * countMemberships sorts them by their distance from the given day. Nothing is kept between calls,
 * so each call reads the tables again.
 */
#include "common/DateText.h"
#include "database/Connection.h"
#include "statistics/FigureQueries.h"
#include "statistics/StatisticsFigures.h"

namespace polcaro::statistics {

Figures authorFigures(const db::Connection& connection) {
    const FigureQueries authors(connection, QStringLiteral("Szerzo"));
    const auto n = [](qint64 v) { return QString::number(v); };
    const QString nat = QStringLiteral("NEMZETISEG"), born = QStringLiteral("SZUL_HELY"),
                  died = QStringLiteral("ELH_HELY"), bornYear = QStringLiteral("SZUL_EV"),
                  diedYear = QStringLiteral("ELH_EV");
    // Each entry runs its own statement while the list is built. An empty table gives "0" for the
    // count and "  -  0" for the others.
    return {
        {1, QStringLiteral("Tárolt szerzők száma"), n(authors.rowCount())},
        {2, QStringLiteral("Legritkább nemzetiségű szerzők"), authors.leastCommon(nat).text()},
        {3, QStringLiteral("Leggyakoribb nemzetiségű szerzők"), authors.mostCommon(nat).text()},
        {4, QStringLiteral("Legritkább születési hely"), authors.leastCommon(born).text()},
        {5, QStringLiteral("Leggyakoribb születési hely"), authors.mostCommon(born).text()},
        {6, QStringLiteral("Legritkább elhalálozási hely"), authors.leastCommon(died).text()},
        {7, QStringLiteral("Leggyakoribb elhalálozási hely"), authors.mostCommon(died).text()},
        {8, QStringLiteral("Legkorábbi születési év"), authors.earliest(bornYear).text()},
        {9, QStringLiteral("Legújabb születési év"), authors.latest(bornYear).text()},
        {10, QStringLiteral("Legkorábbi elhalálozási év"), authors.earliest(diedYear).text()},
        {11, QStringLiteral("Legújabb elhalálozási év"), authors.latest(diedYear).text()},
    };
}

MembershipCounts countMemberships(const QStringList& validities, const QDate& today) {
    MembershipCounts c;
    for (const QString& text : validities) {
        if (text.trimmed().isEmpty()) {
            ++c.valid;  // no expiry
            continue;
        }
        const auto v = readDateText(text);
        // The test on v comes first, as an unreadable text has no date to compare. A membership
        // that ends today already counts as invalid.
        if (!v || *v <= today) {
            ++c.invalid;
            continue;
        }
        ++c.valid;
        // The bands do not overlap: the first matching limit takes the membership. With today 1
        // March, 30 March is 29 days away and goes to within30, while 31 March is 30 days away and
        // goes to within90. From 364 days on, only valid is raised.
        const qint64 days = today.daysTo(*v);  // at least 1
        if (days < 30)
            ++c.within30;
        else if (days < 90)
            ++c.within90;
        else if (days < 180)
            ++c.within180;
        else if (days < 364)
            ++c.within365;
    }
    return c;
}

Figures personFigures(const db::Connection& connection, const QDate& today) {
    const FigureQueries persons(connection, QStringLiteral("KOSZ"));
    const qint64 all = persons.rowCount();
    // The validity texts alone: one short column per person.
    QStringList validities;
    // A NULL validity becomes an empty text here and so counts as a membership without expiry.
    QSqlQuery q = connection.exec(QStringLiteral("SELECT `TAGS_ERV` FROM `KOSZ`"), {},
                                  QStringLiteral("Statisztika"));
    while (q.next()) validities << q.value(0).toString();
    const MembershipCounts c = countMemberships(validities, today);
    const auto n = [](qint64 v) { return QString::number(v); };
    return {
        {1, QStringLiteral("Tárolt személyek száma"), n(all)},
        {2, QStringLiteral("Érvényes tagsággal rendelkezők száma"), n(c.valid)},
        {3, QStringLiteral("Érvénytelen tagsággal rendelkezők száma"), n(c.invalid)},
        {4, QStringLiteral("Tagság 30 napon belül lejár"), n(c.within30)},
        {5, QStringLiteral("Tagság 90 napon belül lejár"), n(c.within90)},
        {6, QStringLiteral("Tagság 180 napon belül lejár"), n(c.within180)},
        {7, QStringLiteral("Tagság 365 napon belül lejár"), n(c.within365)},
    };
}

}  // namespace polcaro::statistics
