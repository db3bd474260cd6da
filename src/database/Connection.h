#pragma once
// A MySQL/MariaDB connection on QtSql's QMYSQL driver with the program's client options:
// UTF-8 client character set, no login prompt, found-rows counting (an UPDATE that matches a
// row counts it even when no value changes), a strict sql_mode (a value too long for its column
// is refused, never cut) and a short lock wait for the session, so that a row locked by another
// workstation becomes a question in seconds, not a frozen window. A server that stops answering
// (a network that drops every packet) fails the statement after the network timeout.
//
// A session the server ended (restart, KILL, idle timeout) is opened again once, before a
// statement that is safe to send again: any statement whose preparation failed (it never ran),
// and a read whose run failed. Never inside a transaction, and never a write whose outcome is
// unknown: that fails with DbError(LostConnection), and the next statement opens the session
// again. Named locks held by the session are taken again when it is re-opened.

#include "database/ConnectionTls.h"
#include "database/DbError.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace polcaro::db {

struct ConnectionSettings {
    QString server;
    int port = 3306;
    QString user;
    QString password;
    QString database;  // empty: no database chosen
    TlsSettings tls;   // encrypted when the server offers it, unless required
};

class Connection : public QObject {
    Q_OBJECT
public:
    // `name` is the QtSql connection name; it must be unique in the process. `driver` is the
    // QtSql driver (QMYSQL unless a test names one that is missing).
    explicit Connection(QString name, QObject* parent = nullptr,
                        const QString& driver = QStringLiteral("QMYSQL"));
    ~Connection() override;

    const QString& name() const { return name_; }
    void setSettings(const ConnectionSettings& settings) { settings_ = settings; }
    const ConnectionSettings& settings() const { return settings_; }
    void setLockWaitSeconds(int seconds) { lockWaitSeconds_ = seconds; }
    int lockWaitSeconds() const { return lockWaitSeconds_; }
    // How long a statement waits for the server's answer (and a send for the network) before
    // the session counts as lost: a network that drops every packet ends in a message instead
    // of a window that never answers. Taken at the next connect.
    void setNetworkTimeoutSeconds(int seconds) { networkTimeoutSeconds_ = seconds; }
    int networkTimeoutSeconds() const { return networkTimeoutSeconds_; }

    // Opens with the current settings; throws DbError(DriverMissing) when the driver cannot be
    // loaded and DbError(Connection) on any other failure (with encryptionRefused set when the
    // encryption settings refused the server).
    void connect();
    // Closes every dataset on the connection (aboutToDisconnect), then the connection.
    void disconnect();
    bool isConnected() const;
    // True after a statement found the session ended by the server, until it is re-opened.
    bool isLost() const { return lost_; }
    // The TLS cipher of the open session; empty for a plain connection.
    const QString& tlsCipher() const { return tlsCipher_; }

    QSqlDatabase database() const;

    // Prepares `sql`, binds `params` positionally and runs it. Throws DbError on failure.
    // The only way the program sends SQL: user values always arrive as bound parameters.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {},
                   const QString& operation = QStringLiteral("SQL")) const;
    // Runs a statement without parameters (DDL, SET); throws DbError on failure.
    void execDirect(const QString& sql, const QString& operation = QStringLiteral("SQL")) const;

    // True while a Transaction guard is open on this connection.
    bool inTransaction() const { return transactionDepth_ > 0; }

    // --- Named locks (held by the session, not by a transaction) ---------------------------
    // Takes the server's named lock without waiting: true when this session holds it now
    // (a session may take its own lock again; each take needs its release), false when
    // another session holds it. Throws DbError on failure.
    bool tryLock(const QString& lockName) const;
    // Gives one take of the lock back; never throws (a session that ended holds nothing).
    void releaseLock(const QString& lockName) const noexcept;
    // The lock name of a row: database, table and key; hashed when longer than the server's
    // 64 characters.
    QString rowLockName(const QString& table, const QString& key) const;

    // The session's sql_mode: strict, so a value that does not fit is refused.
    static QString sessionSqlMode();

    // Called with the operation's name before each statement exec() or execDirect() sends; an
    // exception it throws is that statement's failure. For diagnostics and for tests that
    // break a connection between the steps of an operation.
    using StatementHook = std::function<void(const QString& operation)>;
    void setBeforeStatement(StatementHook hook) { beforeStatement_ = std::move(hook); }

Q_SIGNALS:
    void aboutToDisconnect();
    void connected();
    // The session was opened again after the server had ended it.
    void reconnected();

private:
    void openSession() const;
    // Opens the session again after the server ended it; false when it cannot.
    bool reopen() const;
    DbError lostError(const QString& operation, const QSqlError& e, const QString& sql,
                      bool outcomeUnknown) const;

    QString name_;
    ConnectionSettings settings_;
    int lockWaitSeconds_ = 3;
    int networkTimeoutSeconds_ = 60;
    mutable int transactionDepth_ = 0;
    mutable bool lost_ = false;
    mutable QString tlsCipher_;
    mutable QHash<QString, int> heldLocks_;
    StatementHook beforeStatement_;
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
