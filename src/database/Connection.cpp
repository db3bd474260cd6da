#include "database/Connection.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcSql, "polcaro.sql", QtWarningMsg)

namespace polcaro::db {

Connection::Connection(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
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

void Connection::connect() {
    if (isConnected()) disconnect();
    QSqlDatabase db = database();
    if (!db.isValid())
        throw DbError(DbError::Kind::Connection, QStringLiteral("connect"),
                      QStringLiteral("A MySQL meghajtó (QMYSQL) nem érhető el !"));
    db.setHostName(settings_.server);
    db.setPort(settings_.port);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setDatabaseName(settings_.database);
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db.setPassword(QString());
        throw DbError(DbError::Kind::Connection, QStringLiteral("connect"), e.text(), e);
    }
    // The client talks UTF-8 (the server converts to the database's latin2), and a lock held
    // elsewhere fails after a few seconds instead of the server's default of 50.
    execDirect(QStringLiteral("SET NAMES utf8mb4"), QStringLiteral("connect"));
    execDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(lockWaitSeconds_),
               QStringLiteral("connect"));
    Q_EMIT connected();
}

void Connection::disconnect() {
    Q_EMIT aboutToDisconnect();
    QSqlDatabase db = database();
    if (db.isValid()) db.close();
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& params,
                           const QString& operation) const {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    qCDebug(lcSql).noquote() << operation << sql << "params:" << params.size();
    if (!q.prepare(sql))
        throw DbError(DbError::Kind::Sql, operation, q.lastError().text(), q.lastError(), sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
    if (!q.exec())
        throw DbError(DbError::Kind::Sql, operation,
                      q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                             : q.lastError().databaseText(),
                      q.lastError(), sql);
    return q;
}

void Connection::execDirect(const QString& sql, const QString& operation) const {
    QSqlQuery q(database());
    qCDebug(lcSql).noquote() << operation << sql;
    if (!q.exec(sql))
        throw DbError(DbError::Kind::Sql, operation,
                      q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                             : q.lastError().databaseText(),
                      q.lastError(), sql);
}

Transaction::Transaction(const Connection& connection)
    : connection_(connection), db_(connection.database()) {
    // A guard inside another joins the outer transaction: MySQL has no nesting, and a second
    // START TRANSACTION would commit the outer work half-way.
    if (connection_.inTransaction()) {
        nested_ = true;
        return;
    }
    if (!db_.transaction())
        throw DbError(DbError::Kind::Sql, QStringLiteral("begin"), db_.lastError().text(),
                      db_.lastError());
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
    if (!db_.commit())
        throw DbError(DbError::Kind::Sql, QStringLiteral("commit"), db_.lastError().text(),
                      db_.lastError());
    open_ = false;
    --connection_.transactionDepth_;
}

}  // namespace polcaro::db
