#pragma once
// The local store: an SQLite file in the program folder holding the key/value table `Config`
// (columns `A` key, `B` value) and, in the seed file, the seed tables. A table may be protected
// by the table password: the store keeps a salted hash of it, and opening the table with
// another password fails. Another program's lock is waited for 10 milliseconds at most.

#include "database/DbError.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace polcaro::db {

enum class FailedOperation;
enum class ErrorAnswer;

class LocalStore {
public:
    // `connectionName` must be unique in the process; `path` is the store file.
    LocalStore(QString connectionName, QString path);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }

    // Opens the file, creating it when missing. Throws DbError.
    void connect();
    void disconnect();
    bool isConnected() const;
    QSqlDatabase database() const;

    bool hasTable(const QString& table) const;
    // Creates the table `Config` when missing, protected by `password`.
    void ensureConfigTable(const QString& password);
    // Records `password` as the table's password (replacing an earlier one).
    void protectTable(const QString& table, const QString& password);
    // Throws DbError when the table is protected and `password` is not its password.
    void checkPassword(const QString& table, const QString& password) const;
    // Leaves the table protected but with no password yet: every password is refused until
    // protectTable() gives it one. A seed database is shipped so, and each installation seals
    // its own copy with its table password.
    void markTableUnsealed(const QString& table);
    // The tables marked so.
    QStringList unsealedTables() const;

    // Runs a statement with bound parameters; throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {},
                   const QString& operation = QStringLiteral("local")) const;

    static QString defaultFileName() { return QStringLiteral("polcaro-local.sqlite"); }

private:
    QString name_;
    QString path_;
};

// One table of the local store, read whole when opened (the tables are small), with the
// operations the program needs: find a row by its key column, read fields as text, and write a
// key's value (edit the found row or insert one).
class LocalTable {
public:
    using RetryHandler = std::function<ErrorAnswer(FailedOperation, const DbError&)>;

    LocalTable(LocalStore& store, QString table, QString keyColumn);

    const QString& tableName() const { return table_; }
    void setPassword(const QString& password) { password_ = password; }
    // A failed write asks this handler: Retry writes again, Abort gives up (answers false).
    void setRetryHandler(RetryHandler handler) { retry_ = std::move(handler); }

    // Throws DbError for a missing table or a wrong password.
    void open();
    void close();
    bool isOpen() const { return open_; }

    int recordCount() const { return int(rows_.size()); }
    bool first();
    bool next();
    bool eof() const { return current_ < 0 || current_ >= int(rows_.size()); }
    // Moves to the first row whose key equals `key` exactly.
    bool findKey(const QString& key);
    QString fieldText(const QString& column) const;
    QVariant fieldValue(const QString& column) const;
    QStringList columns() const { return columns_; }

    // Writes `value` under `key` in the key/value layout (`A`, `B`): the row with that key is
    // changed, or one is inserted. Answers false when the write was given up.
    bool writeValue(const QString& key, const QString& value);
    // The value stored under `key`, or nullopt.
    std::optional<QString> readValue(const QString& key);

private:
    void reload();

    LocalStore& store_;
    QString table_;
    QString key_;
    QString password_;
    RetryHandler retry_;
    bool open_ = false;
    QStringList columns_;
    std::vector<QVector<QVariant>> rows_;
    int current_ = -1;
};

}  // namespace polcaro::db
