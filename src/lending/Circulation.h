#pragma once
// The circulation desk's shared rules: the settings every workstation reads from the database
// (lending period, loan limit, reminder texts, label layout), the due date of a lending, the
// copy code printed on a book's label, and the reminders recorded per lending.
//
// The settings live in the table `Kolcsonzes_Beallitas` (`NEV` key, `ERTEK` text), the due date
// in the invisible column `Kolcsonzes`.`LEJARAT` (DATE), the reminders in `Felszolitas`; the
// schema step "circulation-desk" adds them. A database whose steps could not run has none of
// them: every workstation then works with the default settings and stores no due date.

#include "database/Connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace polcaro::lending {

inline constexpr const char* kSettingsTable = "Kolcsonzes_Beallitas";
inline constexpr const char* kDueDateColumn = "LEJARAT";
inline constexpr const char* kReminderTable = "Felszolitas";

inline constexpr int kDefaultLendingDays = 30;
inline constexpr int kMaxLendingDays = 3650;

// The settings shared by every workstation.
struct CirculationSettings {
    int lendingDays = kDefaultLendingDays;  // the lending period in calendar days
    std::optional<int> loanLimit;           // open lendings one borrower may have; none: no limit
    QString reminderTexts[3];               // the first, second and third notice
    QString labelLayout;                    // the name of the label sheet chosen last

    // The text of notice `number` (1..3; a higher number gives the third).
    QString reminderText(int number) const;
};

// The texts a new database starts with.
QString defaultReminderText(int number);

// Whether the circulation tables exist (the schema step has run on this database).
bool circulationSchemaPresent(const db::Connection& connection);

// The stored settings; a missing table or key gives the default. Read at each lending, so a
// change made on one workstation is seen by the others at their next lending.
CirculationSettings readCirculationSettings(const db::Connection& connection);
// Writes every setting in one transaction.
void writeCirculationSettings(const db::Connection& connection, const CirculationSettings& s);

// The due date of a lending taken away on `takeAway`: that day plus the period, in calendar
// days of the wall clock (a daylight-saving change moves no date).
QDate dueDate(const QDate& takeAway, int lendingDays);
// The due date of a stored lending: the stored one, else the take-away time's day plus the
// current period; nothing when the take-away time does not read as a date-time.
std::optional<QDate> effectiveDueDate(const QVariant& storedDueDate, const QString& takeAwayTime,
                                      int lendingDays);
// Whole days a lending due on `due` is overdue on `today`; 0 on the due day and before.
int daysOverdue(const QDate& due, const QDate& today);

// The copy code of a book row: "K" and the row's identity in nine digits ("K000000042"). It is
// made from the row's identity, so a retitle keeps it.
QString copyCode(qint64 bookRowId);
// The book row identity a copy code names; nothing for any other text.
std::optional<qint64> readCopyCode(const QString& code);

// The identity of the `Konyv` row with that identity, with its title; nothing when no such row.
struct BookRow {
    qint64 id = 0;
    QString title;
    QString author;
    QString isbn;
    QString edition;
    QString year;
    QString condition;
    bool lent = false;
    bool discarded = false;
};
std::optional<BookRow> readBookRow(const db::Connection& connection, qint64 id);

}  // namespace polcaro::lending
