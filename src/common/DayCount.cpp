#include "common/DayCount.h"

namespace polcaro {

qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to) {
    // Both moments as UTC wall-clock readings, so a day is always 24 hours long.
    const QDateTime a(from.date(), from.time(), Qt::UTC);
    const QDateTime b(to.date(), to.time(), Qt::UTC);
    constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
    return a.msecsTo(b) / msPerDay;  // integer division drops the fraction towards zero
}

}  // namespace polcaro
