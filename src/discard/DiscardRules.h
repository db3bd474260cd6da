#pragma once
// The rules of a discard run that need no database: the two conditions as the window holds
// them, their validation, when each holds for a book, and the texts a discard writes.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace polcaro::discard {

// The conditions as typed: a relation and a whole number for each, used when ticked.
struct DiscardConditions {
    bool byValue = false;
    QString valueRelation = QStringLiteral("=");
    QString valueNumber = QStringLiteral("0");
    bool byLending = false;
    QString lendingRelation = QStringLiteral(">=");
    QString lendingNumber = QStringLiteral("365");
};

// The caption of the validation messages.
inline const QString kValidationCaption = QStringLiteral("Selejtezési hiba::");

// The message of the first failing ticked condition (value condition first), nullopt when
// both are sound. A number is sound when, trimmed, it is not empty and holds only 0-9.
std::optional<QString> validationError(const DiscardConditions& conditions);

// Value condition on `ERTEK` (null read as 0) and the number n: "=" holds when the value
// rounded to a whole number (halves to the even neighbour) equals n, "<=" when value <= n,
// "<" when value < n.
bool valueConditionHolds(const QString& relation, double value, qint64 n);

// Whole days a book has been out: from the take-away moment to the start of `today`, the
// fraction of a day dropped. Nullopt when `takenAway` does not read as a date-time text.
std::optional<qint64> daysOut(const QString& takenAway, const QDate& today);

// Lending condition on the days out and n: "=", ">=" or ">".
bool lendingConditionHolds(const QString& relation, qint64 days, qint64 n);

// Why a book is discarded, as `Konyv`.`SOK` holds it; empty when it stays. `byLending`: the
// lending condition discarded it, so its open lending must be closed with it.
struct DiscardReason {
    QString text;
    bool byLending = false;
    bool isEmpty() const { return text.isEmpty(); }
};

// The reason for a book of value `value` (null read as 0) whose open lending was taken away
// at `takenAway` (nullopt: the book has no open lending), with the validated conditions: the
// value condition first, so a book meeting both is discarded by it; then the lending
// condition. A take-away time that does not read as a date-time does not meet it.
DiscardReason discardReason(const DiscardConditions& conditions, double value,
                            const std::optional<QString>& takenAway, const QDate& today);

// `Konyv`.`SOK` of a book discarded by the value / the lending condition.
QString valueReason(const QString& relation, const QString& number);
QString lendingReason(const QString& relation, const QString& number);
// `S_Naplo`.`FELTA` / `FELTC` of a run that used the condition.
QString valueLogText(const QString& relation, const QString& number);
QString lendingLogText(const QString& relation, const QString& number);

// The percentage text of the progress: done x 100 / total rounded half to even, and "%".
QString percentText(int done, int total);

// The export file name from a save dialog: ".txt" is added when the name has no extension and
// the first filter (the text files) was selected. An empty name stays empty.
QString exportFileName(const QString& chosen, int filterIndex);

}  // namespace polcaro::discard
