/*
 * Finds the lendings that are past their due date, groups them by borrower and records the
 * reminders sent for them. The statement narrows the rows on the server, and readOverdueLendings()
 * makes the final decision and relies on the row order to build the groups. The count of
 * `Felszolitas` rows for a lending is its number of reminders, so what recordReminders() writes
 * shows up at the next reading.
 */
#include "circulation/OverdueLendings.h"

#include "database/ExactMatch.h"

#include "lending/Circulation.h"

#include <QSqlQuery>
#include <algorithm>

namespace polcaro::circulation {

int OverdueBorrower::mostDaysOverdue() const {
    int most = 0;
    for (const OverdueLending& l : lendings) most = std::max(most, l.daysOverdue);
    return most;
}

// One letter covers all lendings of the borrower, so the one with the most reminders decides:
// counts of 0 and 2 give the third notice. After three the notice stays the third, and with no
// lendings it is the first.
int OverdueBorrower::nextNotice() const {
    int sent = 0;
    for (const OverdueLending& l : lendings) sent = std::max(sent, l.remindersSent);
    return std::min(3, sent + 1);
}

// The reader takes the columns by position, 0 to 10, so a change in the select list must be
// followed there. The single mark is today's date. Sorting by the exact name as well keeps names
// that the server's ordering treats as equal from mixing, which the grouping needs.
QString overdueStatement() {
    // The borrower's address and phone come from the person of exactly that name.
    const QString samePerson =
        QStringLiteral("p.`NEV` = k.`KINEK_NEV` AND ") +
        db::exactColumnMatch(QStringLiteral("p.`NEV`"), QStringLiteral("k.`KINEK_NEV`"));
    return QStringLiteral(
               "SELECT k.`SOR_AZ`, k.`KINEK_NEV`, k.`KINEK_TAGS_SZAM`, k.`KONYV_CIM`, "
               "k.`KONYV_SZERZO`, k.`ELVITEL_DATIDOP`, k.`LEJARAT`, "
               "(SELECT COUNT(*) FROM `Felszolitas` f WHERE f.`KOLCSONZES_SOR_AZ` = k.`SOR_AZ`), "
               "(SELECT MAX(f.`DATUM`) FROM `Felszolitas` f WHERE f.`KOLCSONZES_SOR_AZ` = "
               "k.`SOR_AZ`), "
               "(SELECT p.`CIM` FROM `KOSZ` p WHERE ") +
           samePerson +
           QStringLiteral(" LIMIT 1), (SELECT p.`TELEFON` FROM `KOSZ` p WHERE ") + samePerson +
           QStringLiteral(
               " LIMIT 1) "
               "FROM `Kolcsonzes` k WHERE (k.`VISSZAH_DATIDOP` IS NULL OR k.`VISSZAH_DATIDOP` = '') "
               "AND (k.`STORNVA` IS NULL OR k.`STORNVA` = 0) AND (k.`SELEJTEZVE` IS NULL OR "
               "k.`SELEJTEZVE` = 0) AND (k.`LEJARAT` IS NULL OR k.`LEJARAT` < ?) "
               "ORDER BY k.`KINEK_NEV`, ") +
           db::exactText(QStringLiteral("k.`KINEK_NEV`")) + QStringLiteral(", k.`SOR_AZ`");
}

std::vector<OverdueBorrower> readOverdueLendings(const db::Connection& connection,
                                                 const QDate& today, int lendingDays) {
    // A stored due date is compared on the server; rows without one are read and judged here by
    // their take-away time, which only the program's tolerant reader reads. The borrower's
    // address and phone come from the person of that exact name.
    QSqlQuery q = connection.exec(overdueStatement(), {today}, QStringLiteral("SQL"));
    std::vector<OverdueBorrower> borrowers;
    while (q.next()) {
        const std::optional<QDate> due =
            lending::effectiveDueDate(q.value(6), q.value(5).toString(), lendingDays);
        // A lending due today is not overdue yet: with today the 10th, one due on the 9th is kept
        // and one due on the 10th is skipped. Rows for which no due date can be found are skipped
        // too.
        if (!due || *due >= today) continue;
        OverdueLending l;
        l.id = q.value(0).toLongLong();
        l.title = q.value(3).toString();
        l.author = q.value(4).toString();
        l.takeAwayTime = q.value(5).toString();
        l.due = *due;
        l.daysOverdue = lending::daysOverdue(*due, today);
        l.remindersSent = q.value(7).toInt();
        l.lastReminder = q.value(8).toDate();
        const QString name = q.value(1).toString();
        // Comparing with the last borrower is enough because rows of one name follow each other.
        // The group is opened only for a row that passed the date test, so no borrower is left
        // without lendings.
        if (borrowers.empty() || borrowers.back().name != name) {
            OverdueBorrower b;
            b.name = name;
            b.membershipNumber = q.value(2).toString();
            b.address = q.value(9).toString();
            b.phone = q.value(10).toString();
            borrowers.push_back(std::move(b));
        }
        borrowers.back().lendings.push_back(std::move(l));
    }
    for (OverdueBorrower& b : borrowers)
        std::stable_sort(
            b.lendings.begin(), b.lendings.end(),
            [](const OverdueLending& a, const OverdueLending& c) { return a.due < c.due; });
    return borrowers;
}

void recordReminders(const db::Connection& connection,
                     const std::vector<OverdueBorrower>& borrowers, const QDate& today) {
    db::Transaction tx(connection);
    for (const OverdueBorrower& b : borrowers)
        for (const OverdueLending& l : b.lendings)
            connection.exec(QStringLiteral("INSERT INTO `Felszolitas` (`KOLCSONZES_SOR_AZ`, "
                                           "`SZAM`, `DATUM`) VALUES (?, ?, ?)"),
                            {l.id, l.remindersSent + 1, today}, QStringLiteral("post"));
    tx.commit();
}

}  // namespace polcaro::circulation
