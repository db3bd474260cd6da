/*
 * Decides whether a book is to be discarded and words the texts that go with it, without touching
 * any database. validationError() is meant to run first: the condition functions take relations
 * and numbers as text and simply do not hold for a relation they do not know. discardReason()
 * brings them together, and an empty reason is its way of saying that the book stays.
 */
#include "discard/DiscardRules.h"

#include "common/DateText.h"
#include "common/DayCount.h"
#include "common/DecimalText.h"
#include "common/Rounding.h"

#include <QFileInfo>

namespace polcaro::discard {

namespace {

// Emptiness is tested first so that a blank field gets its own message. A sign or decimal mark
// counts as wrong: " 12 " passes, "-5" and "1,5" do not.
std::optional<QString> numberError(const QString& number, const QString& missing,
                                   const QString& wrong) {
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) return missing;
    if (!hasOnlyDigits(trimmed)) return wrong;
    return std::nullopt;
}

}  // namespace

std::optional<QString> validationError(const DiscardConditions& c) {
    if (c.byValue) {
        const QString r = c.valueRelation.trimmed();
        // The accepted relations must match the branches of valueConditionHolds(); one accepted
        // here but missing there would pass validation and never discard a book.
        if (r != u"=" && r != u"<=" && r != u"<")
            return QStringLiteral("Hibás selejtezési feltétel (Érték reláció) !!!");
        if (auto e =
                numberError(c.valueNumber,
                            QStringLiteral("Hibás selejtezési feltétel (Érték nincs megadva) !!!"),
                            QStringLiteral("Hibás selejtezési feltétel (Érték) !!!")))
            return e;
    }
    if (c.byLending) {
        const QString r = c.lendingRelation.trimmed();
        if (r != u"=" && r != u">=" && r != u">")
            return QStringLiteral("Hibás selejtezési feltétel (Kölcsönzési idő reláció) !!!");
        if (auto e = numberError(
                c.lendingNumber,
                QStringLiteral("Hibás selejtezési feltétel (Kölcsönzési idő nincs megadva) !!!"),
                QStringLiteral("Hibás selejtezési feltétel (Kölcsönzési idő) !!!")))
            return e;
    }
    return std::nullopt;
}

bool valueConditionHolds(const QString& relation, double value, qint64 n) {
    const QString r = relation.trimmed();
    if (r == u"=") return roundHalfEven(value) == n;
    if (r == u"<=") return value <= double(n);
    if (r == u"<") return value < double(n);
    return false;
}

std::optional<qint64> daysOut(const QString& takenAway, const QDate& today) {
    const auto moment = readDateTimeText(takenAway);
    if (!moment) return std::nullopt;
    // Counted to midnight at the start of today: taken away on the 10th at 15:00 and seen on the
    // 12th, a book has been out 1 day and 9 hours, which gives 1.
    return wholeDaysBetween(*moment, QDateTime(today, QTime(0, 0)));
}

bool lendingConditionHolds(const QString& relation, qint64 days, qint64 n) {
    const QString r = relation.trimmed();
    if (r == u"=") return days == n;
    if (r == u">=") return days >= n;
    if (r == u">") return days > n;
    return false;
}

DiscardReason discardReason(const DiscardConditions& c, double value,
                            const std::optional<QString>& takenAway, const QDate& today) {
    if (c.byValue &&
        valueConditionHolds(c.valueRelation, value, c.valueNumber.trimmed().toLongLong()))
        return {valueReason(c.valueRelation, c.valueNumber), false};
    // Reached only when the value condition did not hold. Without an open lending, or with an
    // unreadable time, the book falls through to the empty reason.
    if (c.byLending && takenAway) {
        const auto days = daysOut(*takenAway, today);
        if (days &&
            lendingConditionHolds(c.lendingRelation, *days, c.lendingNumber.trimmed().toLongLong()))
            return {lendingReason(c.lendingRelation, c.lendingNumber), true};
    }
    return {};
}

QString valueReason(const QString& relation, const QString& number) {
    return QStringLiteral("Érték ") + relation.trimmed() + QLatin1Char(' ') + number.trimmed();
}

QString lendingReason(const QString& relation, const QString& number) {
    return QStringLiteral("Nyitott kölcsönzési idelye ") + relation.trimmed() + QLatin1Char(' ') +
           number.trimmed();
}

QString valueLogText(const QString& relation, const QString& number) {
    return valueReason(relation, number);
}

QString lendingLogText(const QString& relation, const QString& number) {
    return QStringLiteral("Nyitott kölcsönzési idő ") + relation.trimmed() + QLatin1Char(' ') +
           number.trimmed();
}

QString percentText(int done, int total) {
    // Widening to qint64 before multiplying keeps large counts from overflowing int. 1 of 8 is
    // 12.5 and gives "12%"; a total of 0 gives "0%" instead of a division by zero.
    const qint64 percent = total > 0 ? roundHalfEvenRatio(qint64(done) * 100, total) : 0;
    return QString::number(percent) + QLatin1Char('%');
}

QString exportFileName(const QString& chosen, int filterIndex) {
    if (chosen.isEmpty()) return chosen;
    // Any extension counts, so "lista" becomes "lista.txt" while "lista.csv" stays as typed.
    if (filterIndex == 0 && QFileInfo(chosen).suffix().isEmpty())
        return chosen + QStringLiteral(".txt");
    return chosen;
}

}  // namespace polcaro::discard
