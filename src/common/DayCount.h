#pragma once
// Whole days between two moments as the calendar and the wall clock show them: the difference
// in days with the fraction of a day dropped (towards zero). Daylight-saving changes do not
// count, so 10:00 on one day to 10:00 on the next is one day whatever the clock did between.

#include <QDateTime>

namespace polcaro {

// Whole days from `from` to `to` (negative when `to` is earlier), by their dates and times of
// day alone: 2019.07.21 10:00:00 -> 2019.07.22 09:00:00 is 0, -> 2019.07.22 10:00:00 is 1.
qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to);

}  // namespace polcaro
