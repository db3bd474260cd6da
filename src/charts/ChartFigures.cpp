/*
 * Has the server count lendings, returns and books, and shapes the counts for the charts.
 * readChartData() fixes a 24-month window, takes two month maps from monthCounts() and merges them
 * into a list without gaps. The two pies come from largestGroups(), and the years from a query of
 * their own.
 */
#include "charts/ChartFigures.h"

#include "database/Connection.h"

#include <QMap>
#include <QSqlQuery>

namespace polcaro::charts {

namespace {

// Counts from `first` up to but not including `last`; a month without rows is missing from the
// map. The column name is put into the SQL text because a name cannot be a bound parameter, so
// callers pass only fixed names.
QMap<QString, int> monthCounts(const db::Connection& c, const QString& column, const QString& first,
                               const QString& last) {
    // The first seven characters of a date-time text are its year and month; texts compare in
    // the order of their dates.
    QSqlQuery q = c.exec(QStringLiteral("SELECT LEFT(`%1`, 7) AS m, COUNT(*) FROM `Kolcsonzes` "
                                        "WHERE `%1` >= ? AND `%1` < ? GROUP BY m")
                             .arg(column),
                         {first, last}, QStringLiteral("chart months"));
    QMap<QString, int> out;
    while (q.next()) out[q.value(0).toString()] = q.value(1).toInt();
    return out;
}

// Equal counts are ordered by value, so the same groups make the cut on each reading.
std::vector<CountFigure> largestGroups(const db::Connection& c, const QString& column) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT TRIM(`%1`) AS v, COUNT(*) AS n FROM `Konyv` "
                                        "GROUP BY v ORDER BY n DESC, v")
                             .arg(column),
                         {}, QStringLiteral("chart groups"));
    std::vector<CountFigure> out;
    int rest = 0;
    int restGroups = 0;
    while (q.next()) {
        QString label = q.value(0).toString();
        if (label.isEmpty()) label = QStringLiteral("(nincs megadva)");
        // With 11 groups the first eight get their own entry and the other three are summed into a
        // ninth.
        if (int(out.size()) < kLargestGroups) {
            out.push_back({label, q.value(1).toInt()});
        } else {
            rest += q.value(1).toInt();
            ++restGroups;
        }
    }
    if (restGroups > 0) out.push_back({QStringLiteral("Egyéb"), rest});
    return out;
}

}  // namespace

ChartData readChartData(const db::Connection& c, const QDate& today) {
    ChartData data;
    // Counting from the first of the month keeps month steps exact. In May 2024 the window starts
    // at 2022.06 and ends before 2024.06.
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-23);
    const QString first = firstMonth.toString(QStringLiteral("yyyy.MM"));
    const QString after = firstMonth.addMonths(24).toString(QStringLiteral("yyyy.MM"));
    const QMap<QString, int> lent = monthCounts(c, QStringLiteral("ELVITEL_DATIDOP"), first, after);
    const QMap<QString, int> back = monthCounts(c, QStringLiteral("VISSZAH_DATIDOP"), first, after);
    for (int i = 0; i < 24; ++i) {
        const QString m = firstMonth.addMonths(i).toString(QStringLiteral("yyyy.MM"));
        // A month missing from a map reads as 0, so the list has 24 entries even when nothing was
        // lent.
        data.months.push_back({m, lent.value(m), back.value(m)});
    }
    data.byType = largestGroups(c, QStringLiteral("TIP"));
    data.byCategory = largestGroups(c, QStringLiteral("KAT"));
    // The pattern runs before grouping, so empty or free-text dates never form a year of their
    // own.
    QSqlQuery years = c.exec(QStringLiteral("SELECT LEFT(`BESZDAT`, 4) AS y, COUNT(*) FROM `Konyv` "
                                            "WHERE `BESZDAT` REGEXP '^[0-9]{4}' GROUP BY y "
                                            "ORDER BY y"),
                             {}, QStringLiteral("chart years"));
    while (years.next())
        data.perYear.push_back({years.value(0).toString(), years.value(1).toInt()});
    return data;
}

}  // namespace polcaro::charts
