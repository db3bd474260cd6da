/*
 * Wraps one SQLite file as a named Qt connection and reads its tables into memory. LocalStore
 * opens the file, runs statements and keeps a table of salted password hashes; LocalTable checks
 * the password against it, loads the rows and moves a cursor over them. Reads are answered from
 * the loaded rows, while writeValue() changes the file first and then loads the rows again. A
 * LocalTable holds a reference to its store, so the store must outlive it and be connected before
 * open() is called.
 */
#include "database/LocalStore.h"

#include "database/Dataset.h"
#include "database/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace polcaro::db {
namespace {

const QString kProtection = QStringLiteral("polcaro_table_protection");

QByteArray passwordHash(const QByteArray& salt, const QString& password) {
    return QCryptographicHash::hash(QByteArray(salt + password.toUtf8()),
                                    QCryptographicHash::Sha256);
}

}  // namespace

// Only registers the connection; the file is not touched until connect(), so setPath() can still
// change it before then.
LocalStore::LocalStore(QString connectionName, QString path)
    : name_(std::move(connectionName)), path_(std::move(path)) {
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
}

// The inner block ends the life of the db handle before removeDatabase(), which would otherwise
// find the connection still in use.
LocalStore::~LocalStore() {
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

// The false keeps the lookup from opening the connection. With Qt's default of true, isConnected()
// would itself try to open the file.
QSqlDatabase LocalStore::database() const {
    return QSqlDatabase::database(name_, false);
}

bool LocalStore::isConnected() const {
    return database().isOpen();
}

void LocalStore::connect() {
    if (isConnected()) return;
    // A new store is made owner-only before SQLite writes anything into it (its journal files
    // take the same permissions): it holds the login settings and the company data.
    if (!QFile::exists(path_)) {
        QFile file(path_);
        // NewOnly makes the open fail if the file has appeared since the check above, so a file
        // made by another program is not taken for a new one.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw DbError(DbError::Kind::Connection, QStringLiteral("local store"),
                          QStringLiteral("A helyi adattár nem hozható létre: ") + path_ +
                              QStringLiteral(" (") + file.errorString() + QLatin1Char(')'));
    }
    QSqlDatabase db = database();
    db.setDatabaseName(path_);
    // Another program's lock is reported after 10 ms instead of being waited out.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10"));
    if (!db.open())
        throw DbError(DbError::Kind::Connection, QStringLiteral("local store"),
                      QStringLiteral("A helyi adattár nem nyitható meg: ") + path_, db.lastError());
    // Made on every connect, so protectTable(), checkPassword() and unsealedTables() can count on
    // it even in a file that came without it.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (table_name TEXT PRIMARY KEY, "
                        "salt BLOB NOT NULL, hash BLOB NOT NULL)")
             .arg(kProtection));
}

// The connection stays registered under its name, so connect() can open it again.
void LocalStore::disconnect() {
    QSqlDatabase db = database();
    if (db.isValid()) db.close();
}

// Values are bound by position, so params must follow the order of the question marks. The result
// is forward-only: read it with next(), as there is no going back. A failure in prepare or in
// execution is thrown as a DbError that carries the statement and the operation name.
QSqlQuery LocalStore::exec(const QString& sql, const QVariantList& params,
                           const QString& operation) const {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(DbError::Kind::Sql, operation, q.lastError().text(), q.lastError(), sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
    if (!q.exec())
        throw DbError(DbError::Kind::Sql, operation, q.lastError().text(), q.lastError(), sql);
    return q;
}

// The comparison with sqlite_master is case-sensitive, so "config" does not find "Config" although
// SQL statements would accept either.
bool LocalStore::hasTable(const QString& table) const {
    QSqlQuery q = exec(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    return q.next();
}

// An existing Config is left as it is and the password is not compared here; that happens when the
// table is opened.
void LocalStore::ensureConfigTable(const QString& password) {
    if (hasTable(QStringLiteral("Config"))) return;
    if (password.isEmpty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("local store"),
                      QStringLiteral("A helyi adattár táblajelszava nincs beállítva "
                                     "(polcaro.ini: [localstore] table_password) !"));
    exec(QStringLiteral("CREATE TABLE Config (A TEXT, B TEXT)"));
    // The index is not unique: one row per key is kept by writeValue(), not by the table.
    exec(QStringLiteral("CREATE INDEX Config_A ON Config (A)"));
    protectTable(QStringLiteral("Config"), password);
}

// Each call draws a fresh salt, so the same password gives different hashes for two tables.
// table_name is the primary key, so REPLACE swaps the earlier entry instead of adding a second.
void LocalStore::protectTable(const QString& table, const QString& password) {
    QByteArray salt(16, Qt::Uninitialized);
    for (char& c : salt) c = char(QRandomGenerator::system()->bounded(256));
    exec(QStringLiteral("INSERT OR REPLACE INTO %1 (table_name, salt, hash) VALUES (?, ?, ?)")
             .arg(kProtection),
         {table, salt, passwordHash(salt, password)});
}

// A table without an entry passes with any password. One marked unsealed has an empty hash, which
// no 32-byte SHA-256 result equals, so it is refused whatever the password.
void LocalStore::checkPassword(const QString& table, const QString& password) const {
    QSqlQuery q = exec(
        QStringLiteral("SELECT salt, hash FROM %1 WHERE table_name = ?").arg(kProtection), {table});
    if (!q.next()) return;  // not protected
    if (passwordHash(q.value(0).toByteArray(), password) != q.value(1).toByteArray())
        throw DbError(DbError::Kind::Usage, QStringLiteral("local store"),
                      QStringLiteral("Hibás a(z) %1 tábla jelszava !").arg(table));
}

void LocalStore::markTableUnsealed(const QString& table) {
    // An empty hash is never the hash of a password, so the table opens with none.
    exec(QStringLiteral("INSERT OR REPLACE INTO %1 (table_name, salt, hash) VALUES (?, ?, ?)")
             .arg(kProtection),
         {table, QByteArray(""), QByteArray("")});
}

QStringList LocalStore::unsealedTables() const {
    QSqlQuery q =
        exec(QStringLiteral("SELECT table_name FROM %1 WHERE length(hash) = 0 ORDER BY table_name")
                 .arg(kProtection));
    QStringList tables;
    while (q.next()) tables << q.value(0).toString();
    return tables;
}

LocalTable::LocalTable(LocalStore& store, QString table, QString keyColumn)
    : store_(store), table_(std::move(table)), key_(std::move(keyColumn)) {}

// The password is checked before any row is read, and open_ is set last, so a throw on the way
// leaves the table closed. On a table already open the call does nothing and does not read the
// rows again.
void LocalTable::open() {
    if (open_) return;
    if (!store_.hasTable(table_))
        throw DbError(
            DbError::Kind::Usage, QStringLiteral("local store"),
            QStringLiteral("A(z) %1 tábla nem található a helyi adattárban !").arg(table_));
    store_.checkPassword(table_, password_);
    reload();
    open_ = true;
    current_ = rows_.empty() ? -1 : 0;
}

// Leaves current_ alone, so the caller must set the cursor afterwards, as open() and writeValue()
// do.
void LocalTable::reload() {
    QSqlQuery q = store_.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                  .arg(quoteIdentifier(table_), quoteIdentifier(key_)));
    columns_.clear();
    // Taken from the result before the first next(), so the column names are known even for an
    // empty table.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) columns_ << rec.fieldName(i);
    rows_.clear();
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i) row[i] = q.value(i);
        rows_.push_back(std::move(row));
    }
}

void LocalTable::close() {
    open_ = false;
    rows_.clear();
    current_ = -1;
}

bool LocalTable::first() {
    current_ = rows_.empty() ? -1 : 0;
    return current_ == 0;
}

// Steps at most from the last row to behind it in a normal walk: with 2 rows the cursor goes 0, 1,
// 2, and the step to 2 answers false and makes eof() true.
bool LocalTable::next() {
    if (current_ < 0) return false;
    ++current_;
    return current_ < int(rows_.size());
}

// A miss leaves the cursor where it was. indexOf() minds letter case, so the key column given to
// the constructor must be spelled as in the table.
bool LocalTable::findKey(const QString& key) {
    const int k = int(columns_.indexOf(key_));
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i][k].toString() == key) {
            current_ = int(i);
            return true;
        }
    }
    return false;
}

// An unknown column throws even when there is no current row; a known one then gives an invalid
// QVariant.
QVariant LocalTable::fieldValue(const QString& column) const {
    const int c = int(columns_.indexOf(column));
    if (c < 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("local store"),
                      QStringLiteral("Ismeretlen mező: %1.%2").arg(table_, column));
    if (eof()) return {};
    return rows_[size_t(current_)][c];
}

QString LocalTable::fieldText(const QString& column) const {
    return fieldValue(column).toString();
}

// Moves the cursor to the row it finds. A NULL in B comes back as empty text, while nullopt means
// that the key has no row.
std::optional<QString> LocalTable::readValue(const QString& key) {
    if (!findKey(key)) return std::nullopt;
    return fieldText(QStringLiteral("B"));
}

bool LocalTable::writeValue(const QString& key, const QString& value) {
    if (!open_)
        throw DbError(DbError::Kind::Usage, QStringLiteral("local store"),
                      QStringLiteral("A(z) %1 tábla nincs megnyitva !").arg(table_));
    // Repeats until the write succeeds or the handler answers Abort; without a handler the first
    // DbError ends it with false. Trying again is harmless if only reload() failed, because the
    // UPDATE then finds the row already written.
    for (;;) {
        try {
            // One row per key: change it where it exists, insert it otherwise.
            QSqlQuery q = store_.exec(
                QStringLiteral("UPDATE %1 SET B = ? WHERE A = ?").arg(quoteIdentifier(table_)),
                {value, key}, QStringLiteral("post"));
            // SQLite counts the rows matched, even if B already held this value, so 0 really means
            // that the key is absent.
            if (q.numRowsAffected() < 1)
                store_.exec(QStringLiteral("INSERT INTO %1 (A, B) VALUES (?, ?)")
                                .arg(quoteIdentifier(table_)),
                            {key, value}, QStringLiteral("post"));
            // A new key can shift the positions of the sorted rows, so the cursor is set again by
            // key.
            reload();
            findKey(key);
            return true;
        } catch (const DbError& e) {
            if (!retry_ || retry_(FailedOperation::Post, e) == ErrorAnswer::Abort) return false;
        }
    }
}

}  // namespace polcaro::db
