#include "backup/Restore.h"

#include "backup/BackupFile.h"
#include "backup/RawSession.h"
#include "common/Progress.h"
#include "database/Schema.h"

#include <mysql.h>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace polcaro::backup {

namespace {

const QString kStagingPrefix = QStringLiteral("polcaro_vt_");

std::unique_ptr<db::Connection> serverConnection(const db::ConnectionSettings& server) {
    db::ConnectionSettings s = server;
    s.database.clear();
    auto c = std::make_unique<db::Connection>(QStringLiteral("polcaro-restore-") +
                                              QUuid::createUuid().toString(QUuid::Id128));
    c->setSettings(s);
    c->connect();
    return c;
}

bool databaseExists(const db::Connection& c, const QString& database) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE "
                                        "SCHEMA_NAME = ?"),
                         {database}, QStringLiteral("restore target"));
    return q.next();
}

QStringList baseTables(const db::Connection& c, const QString& database) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                        "TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE'"),
                         {database}, QStringLiteral("restore tables"));
    QStringList names;
    while (q.next()) names.append(q.value(0).toString());
    return names;
}

bool holdsData(const db::Connection& c, const QString& database) {
    const QStringList present = baseTables(c, database);
    for (const db::Table& t : db::schemaTables()) {
        if (!present.contains(t.name)) continue;
        QSqlQuery q = c.exec(QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1.%2)")
                                 .arg(quoted(database), quoted(t.name)),
                             {}, QStringLiteral("restore target rows"));
        if (q.next() && q.value(0).toBool()) return true;
    }
    return false;
}

// True when `sql` holds a ";" outside quotes: more than one statement.
bool hasStatementBreak(const QString& sql) {
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == QLatin1Char('\\') && quote != QLatin1Char('`')) {
                ++i;
            } else if (ch == quote) {
                quote = QChar();
            }
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            return true;
        }
    }
    return !quote.isNull();
}

// The file's CREATE TABLE for the loading table: it must be one CREATE TABLE of the table the
// record names; only its name is changed.
QString stagingCreate(const TableDef& t, const QString& staging) {
    const QString prefix = QStringLiteral("CREATE TABLE ") + quoted(t.name) + QStringLiteral(" (");
    if (!t.createStatement.startsWith(prefix) || hasStatementBreak(t.createStatement))
        throw BackupError(
            damagedFileMessage(QStringLiteral("a(z) %1 tábla leírása hibás").arg(t.name)));
    return QStringLiteral("CREATE TABLE ") + quoted(staging) + QStringLiteral(" (") +
           t.createStatement.mid(prefix.size());
}

class Loader : public RecordVisitor {
public:
    Loader(db::Connection& c, MYSQL* mysql, QString database, bool replaceData, Progress& progress)
        : c_(c),
          mysql_(mysql),
          database_(std::move(database)),
          replaceData_(replaceData),
          progress_(progress),
          token_(QString::number(QRandomGenerator::system()->generate64() % 0xFFFFFFFFFFull, 16)) {}

    void info(const BackupInfo& info) override {
        static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
        if (!databaseExists(c_, database_)) {
            QString sql = QStringLiteral("CREATE DATABASE ") + quoted(database_);
            if (word.match(info.charset).hasMatch() && word.match(info.collation).hasMatch())
                sql += QStringLiteral(" CHARACTER SET ") + info.charset +
                       QStringLiteral(" COLLATE ") + info.collation;
            runStatement(mysql_, sql, QStringLiteral("Az adatbázis nem hozható létre"));
            createdDatabase_ = true;
        } else if (!replaceData_ && holdsData(c_, database_)) {
            throw BackupError(
                QStringLiteral("A(z) %1 adatbázis adatokat tartalmaz, ezért nem töltöttük vissza "
                               "a mentést !")
                    .arg(database_));
        }
        if (mysql_select_db(mysql_, database_.toUtf8().constData()) != 0)
            throw BackupError(QStringLiteral("Az adatbázis nem választható ki: ") +
                              QString::fromUtf8(mysql_error(mysql_)));
        // Ids are kept as they are (0 included); the rows arrive already checked.
        runStatement(mysql_,
                     QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, "
                                    "',NO_AUTO_VALUE_ON_ZERO'), unique_checks = 0, "
                                    "foreign_key_checks = 0"),
                     QStringLiteral("A visszatöltés nem indítható"));
        std::size_t packet = 16u << 20;
        {
            QSqlQuery q = c_.exec(QStringLiteral("SELECT @@max_allowed_packet"));
            if (q.next()) packet = std::size_t(q.value(0).toULongLong());
        }
        maxBatchBytes_ = std::clamp<std::size_t>(packet / 2, 64u << 10, 4u << 20);
        guard_ =
            std::make_unique<ProgressGuard>(progress_, QStringLiteral("Visszatöltés..."),
                                            int(std::min<std::uint64_t>(info.totalRows, INT_MAX)));
    }

    void tableStart(const TableDef& t) override {
        const QString staging =
            kStagingPrefix + token_ + QLatin1Char('_') + QString::number(staging_.size());
        const QString create = stagingCreate(t, staging);
        staging_.push_back(staging);
        runStatement(mysql_, create, QStringLiteral("A(z) %1 tábla nem hozható létre").arg(t.name));
        runStatement(mysql_, QStringLiteral("START TRANSACTION"),
                     QStringLiteral("A visszatöltés nem indítható"));
        inserter_ = std::make_unique<RowInserter>(mysql_, staging, t.columns, maxBatchBytes_);
    }

    void row(const TableDef&, QByteArray& payload) override {
        inserter_->add(std::move(payload));
        if ((++done_ % 512) == 0) guard_->step(int(std::min<std::uint64_t>(done_, INT_MAX)));
    }

    void tableEnd(const TableDef& t) override {
        inserter_->flush();
        inserter_.reset();
        runStatement(mysql_, QStringLiteral("COMMIT"),
                     QStringLiteral("A(z) %1 tábla nem tölthető vissza").arg(t.name));
    }

    // Reads every loaded table back from the server and compares it with the manifest.
    void verify(const CheckedBackup& file) {
        ProgressGuard guard(progress_, QStringLiteral("A visszatöltött adatok ellenőrzése..."),
                            int(std::min<std::uint64_t>(file.manifest.totalRows(), INT_MAX)));
        std::uint64_t done = 0;
        QByteArray payload;
        for (std::size_t i = 0; i < file.tables.size(); ++i) {
            const TableDef& t = file.tables[i];
            TableRowStream rows(mysql_, staging_[i], t.columns);
            std::vector<ValueKind> kinds;
            for (const ColumnDef& col : t.columns) kinds.push_back(col.kind);
            rows.setKinds(kinds);
            ManifestEntry got{t.name, 0, {}};
            while (rows.next(payload)) {
                got.digest.addRow(payload.constData(), std::size_t(payload.size()));
                ++got.rows;
                if ((++done % 512) == 0) guard.step(int(std::min<std::uint64_t>(done, INT_MAX)));
            }
            const ManifestEntry& want = file.manifest.tables[i];
            if (got.rows != want.rows || !(got.digest == want.digest))
                throw BackupError(
                    QStringLiteral("A visszatöltött %1 tábla nem egyezik a mentéssel (%2 sor a "
                                   "mentésben, %3 betöltve), a visszatöltés elmaradt !")
                        .arg(t.name)
                        .arg(want.rows)
                        .arg(got.rows));
        }
    }

    // Puts the loaded tables in place of the target's tables in one statement, then drops the
    // replaced ones.
    void swap(const CheckedBackup& file) {
        QStringList renames;
        QStringList old;
        for (const QString& name : baseTables(c_, database_)) {
            if (name.startsWith(kStagingPrefix + token_ + QLatin1Char('_'))) continue;
            const QString aside =
                kStagingPrefix + token_ + QStringLiteral("_regi_") + QString::number(old.size());
            renames.append(quoted(name) + QStringLiteral(" TO ") + quoted(aside));
            old.append(quoted(aside));
        }
        for (std::size_t i = 0; i < file.tables.size(); ++i)
            renames.append(quoted(staging_[i]) + QStringLiteral(" TO ") +
                           quoted(file.tables[i].name));
        if (!renames.isEmpty())
            runStatement(mysql_,
                         QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")),
                         QStringLiteral("A visszatöltött táblák nem helyezhetők a régiek helyére"));
        staging_.clear();
        if (!old.isEmpty())
            runStatement(mysql_, QStringLiteral("DROP TABLE ") + old.join(QStringLiteral(", ")),
                         QStringLiteral("A régi táblák nem törölhetők"));
    }

    // After a failure: whatever this restore made goes again.
    void undo() noexcept {
        inserter_.reset();
        mysql_rollback(mysql_);
        for (const QString& t : staging_) {
            const QByteArray sql = (QStringLiteral("DROP TABLE IF EXISTS ") + quoted(database_) +
                                    QLatin1Char('.') + quoted(t))
                                       .toUtf8();
            mysql_real_query(mysql_, sql.constData(), sql.size());
        }
        if (createdDatabase_) {
            const QByteArray sql =
                (QStringLiteral("DROP DATABASE IF EXISTS ") + quoted(database_)).toUtf8();
            mysql_real_query(mysql_, sql.constData(), sql.size());
        }
        guard_.reset();
    }

    void finish() { guard_.reset(); }

private:
    db::Connection& c_;
    MYSQL* mysql_;
    QString database_;
    bool replaceData_;
    Progress& progress_;
    QString token_;
    bool createdDatabase_ = false;
    std::size_t maxBatchBytes_ = 4u << 20;
    std::vector<QString> staging_;
    std::unique_ptr<RowInserter> inserter_;
    std::unique_ptr<ProgressGuard> guard_;
    std::uint64_t done_ = 0;
};

}  // namespace

bool isValidDatabaseName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return re.match(name).hasMatch();
}

RestoreTarget inspectTarget(const db::ConnectionSettings& server, const QString& database) {
    const auto c = serverConnection(server);
    RestoreTarget t;
    t.exists = databaseExists(*c, database);
    t.holdsData = t.exists && holdsData(*c, database);
    return t;
}

RestoreSummary restoreBackup(const db::ConnectionSettings& server, const QString& path,
                             const QString& database, bool replaceData, Progress& progress) {
    if (!isValidDatabaseName(database))
        throw BackupError(QStringLiteral("Hibás adatbázisnév: %1 !").arg(database));
    BackupFileReader reader(path);  // a file that is no backup fails before anything is done
    const auto c = serverConnection(server);
    MYSQL* mysql = sessionHandle(*c);
    // One statement per call: a table definition from the file can never carry a second one.
    mysql_set_server_option(mysql, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
    Loader loader(*c, mysql, database, replaceData, progress);
    RestoreSummary summary;
    try {
        const CheckedBackup file = walkBackupFile(reader, loader);
        loader.finish();
        loader.verify(file);
        loader.swap(file);
        summary.info = file.info;
        summary.manifest = file.manifest;
    } catch (...) {
        loader.undo();
        throw;
    }
    summary.database = database;
    return summary;
}

}  // namespace polcaro::backup
