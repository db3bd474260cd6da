#pragma once
// The figures of the four statistics windows, in the order they are written. Rankings,
// counts, earliest/latest and largest values are computed by the server (FigureQueries, whose
// rules on empty values and ties hold for every figure); the membership bands and the lending
// days are counted in the client, as they read date texts by the program's own rules.

#include "statistics/Figure.h"

#include <QDate>
#include <QStringList>
#include <utility>

namespace polcaro::db {
class Connection;
}

namespace polcaro::statistics {

// `TForm57`: the authors (`Szerzo`).
Figures authorFigures(const db::Connection& connection);
// `TForm58`: the persons (`KOSZ`), with `today` as the day the memberships are measured from.
Figures personFigures(const db::Connection& connection, const QDate& today);
// `TForm60`: the lendings (`Kolcsonzes`).
Figures lendingFigures(const db::Connection& connection);
// `TForm61`: the books (`Konyv`).
Figures bookFigures(const db::Connection& connection);

// The membership counts of persons with the given `TAGS_ERV` texts. V is the text read as a
// date, D `today`. Valid: empty (no expiry, in no band) or V later than D; invalid: V on or
// before D, or a text that does not read as a date (in no band either). Bands, each only for
// valid memberships: D < V < D+30, D+30 <= V < D+90, D+90 <= V < D+180, D+180 <= V < D+364.
struct MembershipCounts {
    qint64 valid = 0;
    qint64 invalid = 0;
    qint64 within30 = 0;
    qint64 within90 = 0;
    qint64 within180 = 0;
    qint64 within365 = 0;
};
MembershipCounts countMemberships(const QStringList& validities, const QDate& today);

// The lending days of lendings that have both times (`ELVITEL_DATIDOP`, `VISSZAH_DATIDOP`):
// whole days between them (fraction dropped; a date alone is the start of that day). A
// lending whose times do not both read as date-times is left out. With none, every figure is 0.
struct LendingDays {
    qint64 smallest = 0;
    qint64 largest = 0;
    qint64 average = 0;  // sum / number, rounded half to even
    qint64 counted = 0;
};
LendingDays countLendingDays(const std::vector<std::pair<QString, QString>>& times);

}  // namespace polcaro::statistics
