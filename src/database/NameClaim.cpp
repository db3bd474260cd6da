#include "database/NameClaim.h"

#include "database/ExactMatch.h"
#include "database/RowIdentity.h"
#include "database/Schema.h"

#include <QDeadlineTimer>
#include <QThread>

namespace polcaro::db {

NameClaim::NameClaim(const Connection& connection, const QString& table, const QString& name)
    : c_(connection), table_(table), name_(name) {
    // Its own lock name space: a row held in edit state under the same key is not this claim.
    // Names that differ only in trailing blanks are one name to the server's comparison.
    QString key = name;
    while (key.endsWith(QLatin1Char(' '))) key.chop(1);
    const QString lock = c_.rowLockName(table + QStringLiteral("#name"), key);
    QDeadlineTimer deadline{std::chrono::seconds(qMax(1, c_.lockWaitSeconds()))};
    while (!c_.tryLock(lock)) {
        if (deadline.hasExpired())
            throw DbError(DbError::Kind::Locked, QStringLiteral("post"),
                          QStringLiteral("Az adatrekordot egy másik munkaállomás szerkeszti !"));
        QThread::msleep(10);
    }
    lock_ = lock;
}

NameClaim::~NameClaim() {
    if (!lock_.isEmpty()) c_.releaseLock(lock_);
}

bool NameClaim::taken(const QString& column, qint64 exceptId) const {
    QVariantList params;
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(quoteIdentifier(table_)) +
                  indexedExactMatch(quoteIdentifier(column), name_, params);
    if (exceptId != 0) {
        sql += QStringLiteral(" AND %1 <> ?").arg(quoteIdentifier(rowIdColumn()));
        params << exceptId;
    }
    try {
        QSqlQuery q = c_.exec(sql + QStringLiteral(" LIMIT 1"), params, QStringLiteral("post"));
        return q.next();
    } catch (const DbError& e) {
        // A name with a character the column's character set cannot hold (the server refuses
        // to compare it: illegal mix of collations) is held by no row; the store that follows
        // refuses it, naming the field and the character.
        const int code = e.serverErrorNumber();
        if (code == 1267 || code == 1270 || code == 1271) return false;
        throw;
    }
}

}  // namespace polcaro::db
