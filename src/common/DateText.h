#pragma once
// Date and date-time texts as the database columns hold them.
//
// Date text: "yyyy.MM.dd" (2019.07.21), ten characters.
// Date-time text: the date text, one blank and the time on the 24-hour clock, "hh:mm:ss"
// (2019.07.21 09:05:03).
//
// The functions take the moment to write as an argument and never read the clock, so callers
// decide what "now" is and tests are deterministic.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace polcaro {

// "yyyy.MM.dd". An invalid date, or a year outside 1..9999 (which would not fit the ten
// characters), gives an empty string.
QString dateText(const QDate& date);

// "yyyy.MM.dd hh:mm:ss", 24-hour clock, local wall-clock time as the QDateTime holds it.
// An invalid moment or a year outside 1..9999 gives an empty string.
QString dateTimeText(const QDateTime& moment);

// Reads a date text: after trimming, exactly four digits, a full stop, two digits, a full stop,
// two digits, optionally followed by one full stop ("2019.07.21."). The date must exist.
// Anything else (other separators, one-digit month or day, letters, 2019.02.30) gives nullopt.
std::optional<QDate> readDateText(const QString& text);

// Reads a date-time text tolerantly, as the stored rows may hold it:
//   "2019.07.21 09:05:03"   the written form;
//   "2019.07.21. 9:05:03"   a full stop after the day and a one-digit hour (rows written under
//                           Hungarian regional settings);
//   "2019.07.21"            a date text alone (written by the discard procedure) = the start
//                           of that day (midnight, or the first moment after a daylight-saving
//                           change that skips midnight).
// Surrounding blanks are trimmed and one or more blanks may separate date and time. The time
// must have all three parts: hour of one or two digits (0-23), minutes and seconds of exactly
// two digits (00-59); "2019.07.21 09:05" is refused, because every form the program writes or
// names to the user carries seconds. Anything else (impossible dates or times, letters, an
// empty text, a time the clock skips when daylight saving begins) gives nullopt. The result is
// a local time (Qt::LocalTime).
std::optional<QDateTime> readDateTimeText(const QString& text);

}  // namespace polcaro
