#include "database/Connection.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcSql, "polcaro.sql", QtWarningMsg)

namespace polcaro::db {

namespace {

QString errorText(const QSqlError& e) {
    // The server's own text ("The table 'Konyv' is full") says nothing to the user.
    if (DbError::isServerFullError(e)) return DbError::serverFullText();
    switch (e.nativeErrorCode().toInt()) {
        case 1267:
        case 1270:
        case 1271:
            // "Illegal mix of collations": a text (a search text, say) with a character the
            // column's character set cannot hold.
            return QStringLiteral(
                "A megadott szöveg olyan karaktert tartalmaz, amelyet az "
                "adatbázis nem tud kezelni !");
        default:
            break;
    }
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// A statement that only reads or sets the session may be sent again after the session was
// re-opened; a write may have been done before the connection broke.
bool repeatable(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("^\\s*(SELECT|SHOW|SET|DO)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

}  // namespace

Connection::Connection(QString name, QObject* parent, const QString& driver)
    : QObject(parent), name_(std::move(name)) {
    if (QSqlDatabase::isDriverAvailable(driver)) QSqlDatabase::addDatabase(driver, name_);
}

Connection::~Connection() {
    if (QSqlDatabase::contains(name_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(name_, false);
}

bool Connection::isConnected() const {
    return database().isOpen();
}

QString Connection::sessionSqlMode() {
    return QStringLiteral("STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION");
}

void Connection::connect() {
    if (isConnected()) disconnect();
    QSqlDatabase db = database();
    if (!db.isValid() || !db.isDriverAvailable(db.driverName()))
        throw DbError(DbError::Kind::DriverMissing, QStringLiteral("connect"),
                      QStringLiteral("A MySQL adatbázis-meghajtó (QMYSQL) nincs telepítve vagy "
                                     "nem tölthető be !"));
    heldLocks_.clear();
    lost_ = false;
    openSession();
    Q_EMIT connected();
}

void Connection::openSession() const {
    QSqlDatabase db = database();
    db.setHostName(settings_.server);
    db.setPort(settings_.port);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setDatabaseName(settings_.database);
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=10;"
                                        "MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                             .arg(networkTimeoutSeconds_) +
                         tlsConnectOptions(settings_.tls));
    checkTlsFile(settings_.tls);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db.setPassword(QString());
        throw connectionFailure(settings_.tls, e);
    }
    // A plain session where encryption is required is closed before the program sends
    // anything on it.
    try {
        tlsCipher_ = checkTlsSession(settings_.tls, db);
    } catch (const DbError&) {
        db.close();
        db.setPassword(QString());
        throw;
    }
    // The client talks UTF-8 (the server converts to the database's latin2), a value that does
    // not fit is refused whatever the server's own sql_mode, and a lock held elsewhere fails
    // after a few seconds instead of the server's default of 50.
    const QString setup[] = {
        QStringLiteral("SET NAMES utf8mb4"),
        QStringLiteral("SET SESSION sql_mode = '%1'").arg(sessionSqlMode()),
        QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(lockWaitSeconds_)};
    for (const QString& sql : setup) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw DbError(DbError::Kind::Connection, QStringLiteral("connect"),
                          errorText(q.lastError()), q.lastError(), sql);
    }
}

bool Connection::reopen() const {
    QSqlDatabase db = database();
    if (!db.isValid()) return false;
    db.close();
    try {
        openSession();
    } catch (const DbError&) {
        lost_ = true;
        return false;
    }
    lost_ = false;
    // The server let the old session's named locks go; take them again for the rows still
    // in edit state (a row another workstation took meanwhile is found at its store).
    for (auto it = heldLocks_.cbegin(); it != heldLocks_.cend(); ++it) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT GET_LOCK(?, 0)"));
        q.bindValue(0, it.key());
        q.exec();
    }
    qCDebug(lcSql) << "session re-opened";
    Q_EMIT const_cast<Connection*>(this)->reconnected();
    return true;
}

void Connection::disconnect() {
    Q_EMIT aboutToDisconnect();
    QSqlDatabase db = database();
    if (db.isValid()) db.close();
    heldLocks_.clear();
    lost_ = false;
}

DbError Connection::lostError(const QString& operation, const QSqlError& e, const QString& sql,
                              bool outcomeUnknown) const {
    const QString detail = errorText(e);
    QString text = QStringLiteral(
        "Megszakadt a kapcsolat az adatbázis-szerverrel ! A szerver elérhetővé válása után "
        "próbálja újra !");
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
    DbError error(DbError::Kind::LostConnection, operation, text, e, sql);
    error.outcomeUnknown = outcomeUnknown;
    return error;
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& params,
                           const QString& operation) const {
    if (!database().isValid())
        throw DbError(DbError::Kind::DriverMissing, operation,
                      QStringLiteral("A MySQL adatbázis-meghajtó (QMYSQL) nincs telepítve vagy "
                                     "nem tölthető be !"));
    if (beforeStatement_) beforeStatement_(operation);
    if (lost_) {
        if (inTransaction() || !reopen()) throw lostError(operation, QSqlError(), sql, false);
    }
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        qCDebug(lcSql).noquote() << operation << sql << "params:" << params.size();
        if (!q.prepare(sql)) {
            const QSqlError e = q.lastError();
            if (!DbError::isLostConnectionError(e))
                throw DbError(DbError::Kind::Sql, operation, errorText(e), e, sql);
            lost_ = true;
            // Not run yet: safe to send again on a new session, outside a transaction.
            if (attempt == 0 && !inTransaction() && reopen()) continue;
            throw lostError(operation, e, sql, false);
        }
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            if (!DbError::isLostConnectionError(e))
                throw DbError(DbError::Kind::Sql, operation, errorText(e), e, sql);
            lost_ = true;
            const bool read = repeatable(sql);
            if (attempt == 0 && read && !inTransaction() && reopen()) continue;
            // Inside a transaction the server rolled the work back; a lone write may have run.
            throw lostError(operation, e, sql, !read && !inTransaction());
        }
        return q;
    }
}

void Connection::execDirect(const QString& sql, const QString& operation) const {
    if (beforeStatement_) beforeStatement_(operation);
    if (lost_) {
        if (inTransaction() || !reopen()) throw lostError(operation, QSqlError(), sql, false);
    }
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(database());
        qCDebug(lcSql).noquote() << operation << sql;
        if (q.exec(sql)) return;
        const QSqlError e = q.lastError();
        if (!DbError::isLostConnectionError(e))
            throw DbError(DbError::Kind::Sql, operation, errorText(e), e, sql);
        lost_ = true;
        const bool read = repeatable(sql);
        if (attempt == 0 && read && !inTransaction() && reopen()) continue;
        throw lostError(operation, e, sql, !read && !inTransaction());
    }
}

// --- Named locks -----------------------------------------------------------------------------

bool Connection::tryLock(const QString& lockName) const {
    QSqlQuery q = exec(QStringLiteral("SELECT GET_LOCK(?, 0)"), {lockName}, QStringLiteral("lock"));
    if (!q.next() || q.value(0).isNull())
        throw DbError(DbError::Kind::Sql, QStringLiteral("lock"),
                      QStringLiteral("A zárolás nem sikerült !"));
    if (q.value(0).toInt() != 1) return false;
    ++heldLocks_[lockName];
    return true;
}

void Connection::releaseLock(const QString& lockName) const noexcept {
    auto it = heldLocks_.find(lockName);
    if (it == heldLocks_.end()) return;
    if (--it.value() <= 0) heldLocks_.erase(it);
    if (lost_ || !isConnected()) return;  // the server let it go with the session
    try {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
        q.bindValue(0, lockName);
        if (!q.exec() && DbError::isLostConnectionError(q.lastError())) lost_ = true;
    } catch (...) {
    }
}

QString Connection::rowLockName(const QString& table, const QString& key) const {
    const QString name = QStringLiteral("polcaro:%1.%2:%3").arg(settings_.database, table, key);
    if (name.size() <= 64) return name;
    return QStringLiteral("polcaro:") +
           QString::fromLatin1(
               QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// --- Transactions ----------------------------------------------------------------------------

Transaction::Transaction(const Connection& connection)
    : connection_(connection), db_(connection.database()) {
    // A guard inside another joins the outer transaction: MySQL has no nesting, and a second
    // START TRANSACTION would commit the outer work half-way.
    if (connection_.inTransaction()) {
        nested_ = true;
        return;
    }
    if (connection_.lost_ && !connection_.reopen())
        throw connection_.lostError(QStringLiteral("begin"), QSqlError(), {}, false);
    for (int attempt = 0;; ++attempt) {
        if (db_.transaction()) break;
        const QSqlError e = db_.lastError();
        if (!DbError::isLostConnectionError(e))
            throw DbError(DbError::Kind::Sql, QStringLiteral("begin"), errorText(e), e);
        // Nothing has been done in it yet: the session may be opened again.
        connection_.lost_ = true;
        if (attempt > 0 || !connection_.reopen())
            throw connection_.lostError(QStringLiteral("begin"), e, {}, false);
    }
    open_ = true;
    ++connection_.transactionDepth_;
}

Transaction::~Transaction() {
    if (open_) {
        db_.rollback();
        --connection_.transactionDepth_;
    }
}

void Transaction::commit() {
    if (nested_) return;
    const bool ok = db_.commit();
    open_ = false;
    --connection_.transactionDepth_;
    if (ok) return;
    const QSqlError e = db_.lastError();
    if (DbError::isLostConnectionError(e)) {
        connection_.lost_ = true;
        // The server may have committed before the answer was lost.
        throw connection_.lostError(QStringLiteral("commit"), e, {}, true);
    }
    db_.rollback();
    throw DbError(DbError::Kind::Sql, QStringLiteral("commit"), errorText(e), e);
}

}  // namespace polcaro::db
