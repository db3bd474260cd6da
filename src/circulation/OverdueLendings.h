#pragma once
// Overdue lendings: the open lendings (not returned, not cancelled, not discarded) whose due
// date has passed, grouped by borrower, with the reminders sent for each so far; and the record
// of a reminder sent (its date and number, per lending, in `Felszolitas`).
//
// A lending due on day D is overdue from day D + 1. A lending stored without a due date (before
// the circulation desk, or by an older copy) is due on its take-away day plus the current
// lending period.

#include "database/Connection.h"

#include <QDate>
#include <QString>
#include <vector>

namespace polcaro::circulation {

struct OverdueLending {
    qint64 id = 0;  // the lending row's identity
    QString title, author, takeAwayTime;
    QDate due;
    int daysOverdue = 0;
    int remindersSent = 0;
    QDate lastReminder;  // null when none was sent
};

struct OverdueBorrower {
    QString name, membershipNumber, address, phone;
    std::vector<OverdueLending> lendings;  // by due date, the oldest first

    int mostDaysOverdue() const;
    // The notice the next letter is: one more than the most reminders any of these lendings
    // had, the third at most.
    int nextNotice() const;
};

// The statement that reads the candidates (one bound value: today): the open lendings with a
// due date before today or none.
QString overdueStatement();

// The overdue lendings on `today` by borrower (in name order), read with one statement.
std::vector<OverdueBorrower> readOverdueLendings(const db::Connection& connection,
                                                 const QDate& today, int lendingDays);

// Records one reminder sent on `today` for every lending of `borrowers`, each with its own next
// number, in one transaction.
void recordReminders(const db::Connection& connection,
                     const std::vector<OverdueBorrower>& borrowers, const QDate& today);

}  // namespace polcaro::circulation
