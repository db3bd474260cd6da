#include "backup/Restore.h"

#include "backup/BackupFile.h"
#include "backup/RawSession.h"
#include "backup/RestoreStaging.h"
#include "common/Progress.h"
#include "database/Schema.h"
#include "database/SchemaSteps.h"

#include <mysql.h>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace polcaro::backup {

namespace {

// A restore into a large database runs statements (a table's rows replaced, a schema step)
// that take longer than the program's usual wait for an answer.
std::unique_ptr<db::Connection> openConnection(db::ConnectionSettings settings,
                                               const QString& database) {
    settings.database = database;
    auto c = std::make_unique<db::Connection>(QStringLiteral("polcaro-restore-") +
                                              QUuid::createUuid().toString(QUuid::Id128));
    c->setSettings(settings);
    c->setNetworkTimeoutSeconds(db::kSchemaStepNetworkTimeoutSeconds);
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

// The columns of `table` a row can be written into (generated ones are computed).
QStringList storedColumns(const db::Connection& c, const QString& database, const QString& table) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                        "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? AND "
                                        "IS_GENERATED = 'NEVER'"),
                         {database, table}, QStringLiteral("restore columns"));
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

// The server's named lock of restores into `database` (lock names hold at most 64 characters).
QString restoreLockName(const QString& database) {
    const QString name = QStringLiteral("polcaro-visszatoltes:") + database;
    if (name.size() <= 64) return name;
    return QStringLiteral("polcaro-visszatoltes:") +
           QString::fromLatin1(
               QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Md5).toHex());
}

int progressValue(std::size_t n) {
    return int(std::min<std::size_t>(n, INT_MAX));
}

// One restore: its own session, what it made, and how it is undone.
class RestoreRun {
public:
    RestoreRun(const db::ConnectionSettings& server, QString database, bool replaceData,
               Progress& progress, const RestoreHook& hook)
        : server_(server),
          database_(std::move(database)),
          replaceData_(replaceData),
          progress_(progress),
          hook_(hook),
          c_(openConnection(server, {})),
          mysql_(sessionHandle(*c_)) {
        // One statement per call: a table definition from the file can never carry a second one.
        mysql_set_server_option(mysql_, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
    }

    CheckedBackup run(BackupFileReader& reader) {
        loader_ = std::make_unique<StagingLoader>(
            mysql_, progress_, [this](const BackupInfo& info) { prepare(info); },
            [this](RestoreStep::Kind kind, const QString& table) { before(kind, table); });
        CheckedBackup file = walkBackupFile(reader, *loader_);
        loader_->verify(file);

        QStringList existing = targetTables();
        if (!existing.isEmpty()) {
            runSchemaSteps();
            existing = targetTables();
        }
        checkColumns(file, existing);
        createMissingTables(file, existing);
        replaceRows(file);
        c_->releaseLock(lockName_);
        return file;
    }

    // After a failure: the transaction is rolled back and the session ended (its staging
    // tables and locks go with it); a database this restore made goes again (on a session of
    // its own: the restore's session may be the one that was lost).
    void abandon() noexcept {
        loader_.reset();
        mysql_rollback(mysql_);
        c_.reset();
        if (!createdDatabase_) return;
        try {
            const auto c = openConnection(server_, {});
            c->execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted(database_));
        } catch (...) {
            // The new database stays; it holds no data of anyone's.
        }
    }

private:
    void before(RestoreStep::Kind kind, const QString& table) const {
        if (hook_) hook_({kind, table, qint64(mysql_thread_id(mysql_))});
    }

    void statement(const QString& sql, const QString& what) { runStatement(mysql_, sql, what); }

    // The target made or checked, the restore's lock taken and the session set for loading.
    void prepare(const BackupInfo& info) {
        lockName_ = restoreLockName(database_);
        if (!c_->tryLock(lockName_))
            throw BackupError(QStringLiteral("A(z) %1 adatbázisba most egy másik munkaállomás "
                                             "tölt vissza mentést, a visszatöltés elmaradt !")
                                  .arg(database_));
        static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
        if (!databaseExists(*c_, database_)) {
            QString sql = QStringLiteral("CREATE DATABASE ") + quoted(database_);
            if (word.match(info.charset).hasMatch() && word.match(info.collation).hasMatch())
                sql += QStringLiteral(" CHARACTER SET ") + info.charset +
                       QStringLiteral(" COLLATE ") + info.collation;
            statement(sql, QStringLiteral("Az adatbázis nem hozható létre"));
            createdDatabase_ = true;
        } else if (!replaceData_ && holdsData(*c_, database_)) {
            throw BackupError(
                QStringLiteral("A(z) %1 adatbázis adatokat tartalmaz, ezért nem töltöttük vissza "
                               "a mentést !")
                    .arg(database_));
        }
        if (mysql_select_db(mysql_, database_.toUtf8().constData()) != 0)
            throw BackupError(QStringLiteral("Az adatbázis nem választható ki: ") +
                              QString::fromUtf8(mysql_error(mysql_)));
        // Ids are kept as they are (0 included); the rows arrive already checked.
        statement(QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, "
                                 "',NO_AUTO_VALUE_ON_ZERO'), unique_checks = 0, "
                                 "foreign_key_checks = 0"),
                  QStringLiteral("A visszatöltés nem indítható"));
    }

    // The staging tables are TEMPORARY and never among these.
    QStringList targetTables() const { return baseTables(*c_, database_); }

    // The target gets the columns and tables the program adds, as at a login; a step that
    // cannot run leaves it as it is, and the column check below names what is missing.
    void runSchemaSteps() {
        const auto steps = openConnection(server_, database_);
        db::SchemaSteps(*steps).run();
    }

    // Every column the file carries must be there to be written in the target's table.
    void checkColumns(const CheckedBackup& file, const QStringList& existing) const {
        for (const TableDef& t : file.tables) {
            if (!existing.contains(t.name)) continue;
            const QStringList have = storedColumns(*c_, database_, t.name);
            for (const ColumnDef& col : t.columns)
                if (!have.contains(col.name, Qt::CaseInsensitive))
                    throw BackupError(
                        QStringLiteral("A(z) %1 adatbázis %2 táblájában nincs %3 oszlop, a "
                                       "mentés nem tölthető bele, a visszatöltés elmaradt !")
                            .arg(database_, t.name, col.name));
        }
    }

    // The tables the target lacks are made from the file's definitions, empty; the rows come
    // with the others'. A failure after this leaves them empty: a restore only ever adds
    // tables, it never drops one.
    void createMissingTables(const CheckedBackup& file, const QStringList& existing) {
        for (const TableDef& t : file.tables) {
            if (existing.contains(t.name)) continue;
            before(RestoreStep::Kind::AddTable, t.name);
            statement(tableCreate(t, t.name, false),
                      QStringLiteral("A(z) %1 tábla nem hozható létre").arg(t.name));
        }
    }

    // The rows of every table replaced by its staging table's, in one transaction: every
    // column named, so invisible ids travel too.
    void replaceRows(const CheckedBackup& file) {
        if (file.tables.empty()) return;
        ProgressGuard guard(progress_, QStringLiteral("A táblák adatainak cseréje..."),
                            progressValue(file.tables.size()));
        statement(QStringLiteral("START TRANSACTION"),
                  QStringLiteral("A visszatöltés nem indítható"));
        std::size_t done = 0;
        for (std::size_t i = 0; i < file.tables.size(); ++i) {
            const TableDef& t = file.tables[i];
            const QString failed = QStringLiteral("A(z) %1 tábla nem tölthető vissza").arg(t.name);
            before(RestoreStep::Kind::Replace, t.name);
            statement(QStringLiteral("DELETE FROM ") + quoted(t.name), failed);
            const QString columns = columnList(t.columns);
            statement(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                          .arg(quoted(t.name), columns, quoted(loader_->stagingTables()[i])),
                      failed);
            const std::uint64_t rows = mysql_affected_rows(mysql_);
            if (rows != file.manifest.tables[i].rows)
                throw BackupError(
                    QStringLiteral("A(z) %1 táblába %2 sor került a mentés %3 sora helyett, a "
                                   "visszatöltés elmaradt !")
                        .arg(t.name)
                        .arg(rows)
                        .arg(file.manifest.tables[i].rows));
            guard.step(progressValue(++done));
        }
        before(RestoreStep::Kind::Commit, {});
        statement(QStringLiteral("COMMIT"), QStringLiteral("A visszatöltés nem zárható le"));
    }

    db::ConnectionSettings server_;
    QString database_;
    bool replaceData_;
    Progress& progress_;
    const RestoreHook& hook_;
    std::unique_ptr<db::Connection> c_;
    MYSQL* mysql_;
    std::unique_ptr<StagingLoader> loader_;
    QString lockName_;
    bool createdDatabase_ = false;
};

}  // namespace

bool isValidDatabaseName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return re.match(name).hasMatch();
}

RestoreTarget inspectTarget(const db::ConnectionSettings& server, const QString& database) {
    const auto c = openConnection(server, {});
    RestoreTarget t;
    t.exists = databaseExists(*c, database);
    t.holdsData = t.exists && holdsData(*c, database);
    return t;
}

RestoreSummary restoreBackup(const db::ConnectionSettings& server, const QString& path,
                             const QString& database, bool replaceData, Progress& progress,
                             const RestoreHook& beforeStep) {
    if (!isValidDatabaseName(database))
        throw BackupError(QStringLiteral("Hibás adatbázisnév: %1 !").arg(database));
    BackupFileReader reader(path);  // a file that is no backup fails before anything is done
    RestoreRun run(server, database, replaceData, progress, beforeStep);
    RestoreSummary summary;
    try {
        const CheckedBackup file = run.run(reader);
        summary.info = file.info;
        summary.manifest = file.manifest;
    } catch (...) {
        run.abandon();
        throw;
    }
    summary.database = database;
    return summary;
}

}  // namespace polcaro::backup
