#pragma once
// A MySQL/MariaDB connection on QtSql's QMYSQL driver with the program's client options:
// UTF-8 client character set, no login prompt, found-rows counting (an UPDATE that matches a
// row counts it even when no value changes) and a short lock wait for the session, so that a
// row locked by another workstation becomes a question in seconds, not a frozen window.

#include "database/DbError.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace polcaro::db {

struct ConnectionSettings {
    QString server;
    int port = 3306;
    QString user;
    QString password;
    QString database;  // empty: no database chosen
};

class Connection : public QObject {
    Q_OBJECT
public:
    // `name` is the QtSql connection name; it must be unique in the process.
    explicit Connection(QString name, QObject* parent = nullptr);
    ~Connection() override;

    const QString& name() const { return name_; }
    void setSettings(const ConnectionSettings& settings) { settings_ = settings; }
    const ConnectionSettings& settings() const { return settings_; }
    void setLockWaitSeconds(int seconds) { lockWaitSeconds_ = seconds; }
    int lockWaitSeconds() const { return lockWaitSeconds_; }

    // Opens with the current settings; throws DbError(Connection) on failure.
    void connect();
    // Closes every dataset on the connection (aboutToDisconnect), then the connection.
    void disconnect();
    bool isConnected() const;

    QSqlDatabase database() const;

    // Prepares `sql`, binds `params` positionally and runs it. Throws DbError on failure.
    // The only way the program sends SQL: user values always arrive as bound parameters.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {},
                   const QString& operation = QStringLiteral("SQL")) const;
    // Runs a statement without parameters (DDL, SET); throws DbError on failure.
    void execDirect(const QString& sql, const QString& operation = QStringLiteral("SQL")) const;

    // True while a Transaction guard is open on this connection.
    bool inTransaction() const { return transactionDepth_ > 0; }

Q_SIGNALS:
    void aboutToDisconnect();
    void connected();

private:
    QString name_;
    ConnectionSettings settings_;
    int lockWaitSeconds_ = 3;
    mutable int transactionDepth_ = 0;
    friend class Transaction;
};

// Rolls back unless committed: work that must not stop half-way runs inside one.
class Transaction {
public:
    explicit Transaction(const Connection& connection);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    const Connection& connection_;
    QSqlDatabase db_;
    bool open_ = false;
    bool nested_ = false;
};

}  // namespace polcaro::db
