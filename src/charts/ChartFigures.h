#pragma once
// The figures of the chart window, each counted by the server with one GROUP BY, never by
// walking rows in the client:
// - lendings (taken out) and returns (brought back) per month over the last 24 months, from the
//   date-time texts of `Kolcsonzes` ("yyyy.mm" is their first seven characters);
// - books by type and by category (the largest groups, the rest summed as "Egyéb"; an empty
//   value is "(nincs megadva)");
// - acquisitions per year: books by the year their acquisition date text starts with (a date
//   typed without a four-digit year is left out).

#include <QDate>
#include <QString>
#include <vector>

namespace polcaro::db {
class Connection;
}

namespace polcaro::charts {

struct MonthFigure {
    QString month;  // "yyyy.mm"
    int lent = 0;
    int returned = 0;
};

struct CountFigure {
    QString label;
    int count = 0;
};

struct ChartData {
    std::vector<MonthFigure> months;  // the 24 months up to and including today's, oldest first
    std::vector<CountFigure> byType;
    std::vector<CountFigure> byCategory;
    std::vector<CountFigure> perYear;  // oldest year first
};

// At most this many groups of a pie; the rest are summed.
inline constexpr int kLargestGroups = 8;

ChartData readChartData(const db::Connection& c, const QDate& today);

}  // namespace polcaro::charts
