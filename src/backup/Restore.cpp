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

bool isStaging(const QString& table) {
    return table.startsWith(kStagingPrefix);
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
        addMissingTables(file, existing);
        replaceRows(file, existing);
        dropStaging();
        c_->releaseLock(lockName_);
        return file;
    }

    // After a failure: the transaction is rolled back, and what this restore made goes again
    // (on a session of its own: the restore's session may be the one that was lost).
    void abandon() noexcept {
        const QStringList staging = remainingStaging();
        loader_.reset();
        mysql_rollback(mysql_);
        c_.reset();  // ends the session: its locks go with it
        try {
            const auto c = openConnection(server_, {});
            if (createdDatabase_) {
                c->execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted(database_));
                return;
            }
            for (const QString& t : added_ + staging)
                c->execDirect(
                    QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(quoted(database_), quoted(t)));
        } catch (...) {
            // Staging tables left behind are dropped by the next restore into the database.
        }
    }

private:
    void before(RestoreStep::Kind kind, const QString& table) const {
        if (hook_) hook_({kind, table, qint64(mysql_thread_id(mysql_))});
    }

    void statement(const QString& sql, const QString& what) { runStatement(mysql_, sql, what); }

    // The target made or checked, the restore's lock taken, leftovers of an earlier restore
    // dropped and the session set for loading.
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
        // Under the lock no other restore runs here: a staging table now is a leftover.
        for (const QString& t : baseTables(*c_, database_))
            if (isStaging(t))
                statement(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(t),
                          QStringLiteral("Egy korábbi visszatöltés maradéka nem törölhető"));
        // Ids are kept as they are (0 included); the rows arrive already checked.
        statement(QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, "
                                 "',NO_AUTO_VALUE_ON_ZERO'), unique_checks = 0, "
                                 "foreign_key_checks = 0"),
                  QStringLiteral("A visszatöltés nem indítható"));
    }

    QStringList targetTables() const {
        QStringList names;
        for (const QString& t : baseTables(*c_, database_))
            if (!isStaging(t)) names.append(t);
        return names;
    }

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

    // The tables the target lacks: their staging tables take their names (one statement).
    void addMissingTables(const CheckedBackup& file, const QStringList& existing) {
        QStringList renames;
        QStringList names;
        QStringList staging;
        for (std::size_t i = 0; i < file.tables.size(); ++i) {
            const QString& name = file.tables[i].name;
            if (existing.contains(name)) continue;
            before(RestoreStep::Kind::AddTable, name);
            staging.append(loader_->stagingTables()[i]);
            renames.append(quoted(staging.last()) + QStringLiteral(" TO ") + quoted(name));
            names.append(name);
        }
        if (renames.isEmpty()) return;
        statement(QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")),
                  QStringLiteral("A visszatöltött táblák nem helyezhetők el"));
        added_ = names;
        renamed_ = staging;
    }

    // The rows of every table the target has replaced by the staging table's, in one
    // transaction: every column named, so invisible ids travel too.
    void replaceRows(const CheckedBackup& file, const QStringList& existing) {
        std::vector<std::size_t> replaced;
        for (std::size_t i = 0; i < file.tables.size(); ++i)
            if (existing.contains(file.tables[i].name)) replaced.push_back(i);
        if (replaced.empty()) return;
        ProgressGuard guard(progress_, QStringLiteral("A táblák adatainak cseréje..."),
                            progressValue(replaced.size()));
        statement(QStringLiteral("START TRANSACTION"),
                  QStringLiteral("A visszatöltés nem indítható"));
        std::size_t done = 0;
        for (const std::size_t i : replaced) {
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

    QStringList remainingStaging() const {
        QStringList names;
        if (loader_)
            for (const QString& s : loader_->stagingTables())
                if (!renamed_.contains(s)) names.append(s);
        return names;
    }

    // The staging tables not renamed into place; a failure here leaves them for the next
    // restore to drop, the restore itself is complete.
    void dropStaging() noexcept {
        const QStringList staging = remainingStaging();
        if (staging.isEmpty()) return;
        QStringList names;
        for (const QString& s : staging) names.append(quoted(s));
        const QByteArray sql =
            (QStringLiteral("DROP TABLE IF EXISTS ") + names.join(QStringLiteral(", "))).toUtf8();
        mysql_real_query(mysql_, sql.constData(), sql.size());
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
    QStringList added_;    // target tables this restore made
    QStringList renamed_;  // staging tables that became them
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
