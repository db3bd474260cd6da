/*
 * Small text, search and retry helpers for the lending windows. The search and the company name
 * turn a database error into a message and a plain result. runWithRetry instead lets the dataset's
 * handler decide whether the work is repeated.
 */
#include "lending/LendingSupport.h"

#include "common/Dialogs.h"
#include "database/LocalStore.h"

namespace polcaro::lending {

QString borrowerNamePart(const QString& entry) {
    // Only the first separator counts: "A - B - C" gives "A".
    const qsizetype at = entry.indexOf(QStringLiteral(" - "));
    return at < 0 ? entry : entry.left(at);
}

bool locatePrefix(Dialogs& dialogs, db::Dataset& dataset, const QString& column,
                  const QString& text) {
    try {
        return dataset.locate(column, text,
                              db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
    } catch (const db::DbError&) {
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
        return false;
    }
}

QString readCompanyName(db::LocalTable& config, Dialogs& dialogs) {
    try {
        return config.readValue(QStringLiteral("CEG_NEV")).value_or(QString());
    } catch (const db::DbError&) {
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
        return {};
    }
}

QString storedNotes(const QString& memoText) {
    // Existing CR LF pairs are reduced to LF first; otherwise the replacement would turn them into
    // CR CR LF.
    QString text = memoNotes(memoText);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString memoNotes(const QString& stored) {
    QString text = stored;
    // Pairs go before lone CRs, or each CR LF would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool runWithRetry(db::Dataset& dataset, db::FailedOperation what,
                  const std::function<bool()>& operation) {
    for (;;) {
        try {
            return operation();
        } catch (const db::DbError& e) {
            // Usage faults and characters the database cannot hold are not answered by a retry.
            if (e.kind() == db::DbError::Kind::Usage ||
                e.kind() == db::DbError::Kind::Unrepresentable || !dataset.handler())
                throw;
            // Any answer but Abort goes round the loop again, without a limit on attempts.
            if (dataset.handler()->onError(dataset, what, e) == db::ErrorAnswer::Abort)
                return false;
        }
    }
}

}  // namespace polcaro::lending
