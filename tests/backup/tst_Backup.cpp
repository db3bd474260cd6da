// Backup and restore on the real server: a populated library (photos, invisible ids, odd
// column types) comes back equal table by table, into a new database and over one holding
// data, whose tables are never dropped or renamed; a backup taken while lendings go on is one
// consistent state; a damaged or cut file, a mismatch found late, a lost session and a refused
// target leave the target untouched; the commands ask twice before replacing data.

#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "backup/BackupCommands.h"
#include "backup/BackupFile.h"
#include "backup/BackupLog.h"
#include "backup/BackupWriter.h"
#include "backup/Restore.h"
#include "backup/RowBlock.h"
#include "common/Progress.h"
#include "database/DataModule.h"
#include "database/Schema.h"
#include "database/SchemaSteps.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace polcaro;
using namespace polcaro::backup;

namespace {

// Every table's CHECKSUM TABLE, row count and definition (without the auto-increment counter).
QMap<QString, QString> tableStates(const db::Connection& c, const QString& database) {
    QMap<QString, QString> out;
    QSqlQuery names = c.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                            "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE'"),
                             {database});
    QStringList tables;
    while (names.next()) tables.append(names.value(0).toString());
    for (const QString& t : tables) {
        const QString full =
            db::quoteIdentifier(database) + QLatin1Char('.') + db::quoteIdentifier(t);
        QSqlQuery sum = c.exec(QStringLiteral("CHECKSUM TABLE ") + full);
        sum.next();
        QSqlQuery count = c.exec(QStringLiteral("SELECT COUNT(*) FROM ") + full);
        count.next();
        QSqlQuery create = c.exec(QStringLiteral("SHOW CREATE TABLE ") + full);
        create.next();
        static const QRegularExpression counter(QStringLiteral(" AUTO_INCREMENT=[0-9]+"));
        out[t] = sum.value(1).toString() + QLatin1Char('/') + count.value(0).toString() +
                 QLatin1Char('/') + create.value(1).toString().remove(counter);
    }
    return out;
}

// A table of column types the program itself does not use; its name sorts it last in a backup.
const QString kOddTypes = QStringLiteral("Zz_Tipusok");

QString scalar(const db::Connection& c, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q = c.exec(sql, values);
    return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
}

QStringList stagingTables(const db::Connection& c, const QString& database) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                        "TABLE_SCHEMA = ? AND TABLE_NAME LIKE 'polcaro\\_vt\\_%'"),
                         {database});
    QStringList names;
    while (q.next()) names.append(q.value(0).toString());
    return names;
}

// Every table's creation time: a table dropped and made again, or put in place by a rename,
// has a new one.
QMap<QString, QString> creationTimes(const db::Connection& c, const QString& database) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT TABLE_NAME, CREATE_TIME FROM "
                                        "information_schema.TABLES WHERE TABLE_SCHEMA = ?"),
                         {database});
    QMap<QString, QString> out;
    while (q.next()) out[q.value(0).toString()] = q.value(1).toString();
    return out;
}

bool databaseExists(const db::Connection& c, const QString& name) {
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {name});
    return q.next();
}

QByteArray photo(int seed, int size) {
    QByteArray b(size, Qt::Uninitialized);
    b[0] = 'B';
    b[1] = 'M';
    for (int i = 2; i < size; ++i) b[i] = char((i * 31 + seed * 7) ^ (i >> 3));
    return b;
}

// Runs lendings and returns on its own connection until stopped, each as the program does it:
// the lending row and the book's flag in one transaction.
class LendingWorkstation {
public:
    LendingWorkstation(db::ConnectionSettings settings, int books)
        : thread_([this, settings, books] { run(settings, books); }) {}
    ~LendingWorkstation() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int done() const { return done_; }
    QString failure() const { return failure_; }

private:
    void run(const db::ConnectionSettings& settings, int books) {
        try {
            db::Connection c(QStringLiteral("lending-workstation"));
            c.setSettings(settings);
            c.connect();
            for (int i = 0; !stop_; ++i) {
                const QString title = QStringLiteral("Könyv %1").arg(i % books);
                db::Transaction t(c);
                QSqlQuery lent = c.exec(
                    QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = ? FOR UPDATE"), {title});
                if (!lent.next()) continue;  // a title with no book: the desk moves on
                if (lent.value(0).toBool()) {
                    c.exec(QStringLiteral("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = "
                                          "'2024.01.02 10:00:00' WHERE KONYV_CIM = ? AND "
                                          "(VISSZAH_DATIDOP IS NULL OR VISSZAH_DATIDOP = '')"),
                           {title});
                    c.exec(QStringLiteral("UPDATE Konyv SET KVE = 0 WHERE CIM = ?"), {title});
                } else {
                    c.exec(QStringLiteral("INSERT INTO Kolcsonzes (KINEK_NEV, KONYV_CIM, "
                                          "ELVITEL_DATIDOP, SELEJTEZVE, STORNVA) VALUES "
                                          "('Kis Anna', ?, '2024.01.01 10:00:00', 0, 0)"),
                           {title});
                    c.exec(QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = ?"), {title});
                }
                t.commit();
                ++done_;
            }
        } catch (const std::exception& e) {
            failure_ = QString::fromUtf8(e.what());
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> done_{0};
    QString failure_;
    std::thread thread_;
};

// A progress display that lets the other workstation work on once the snapshot is taken and
// the reading is about to start.
class WaitingProgress : public Progress {
public:
    std::function<void()> onBegin;
    void begin(const QString&, int) override {
        if (onBegin) std::exchange(onBegin, nullptr)();
    }
    void step(int) override {}
    void end() override {}
};

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> db_;
    // A library that holds data of its own, to restore over.
    std::unique_ptr<test::TestDatabase> target_;
    QTemporaryDir dir_;
    QStringList dropLater_;
    NoProgress noProgress_;

    db::Connection& admin() { return db_->admin(); }
    // The base tables of the test database: the 21, and what the schema steps added.
    int sourceTableCount() {
        QSqlQuery q = admin().exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                                  "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = "
                                                  "'BASE TABLE'"),
                                   {db_->name()});
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The rows of every table of the test database.
    qlonglong sourceRowCount() {
        QSqlQuery names = admin().exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema."
                                                      "TABLES WHERE TABLE_SCHEMA = ?"),
                                       {db_->name()});
        QStringList tables;
        while (names.next()) tables.append(names.value(0).toString());
        qlonglong rows = 0;
        for (const QString& t : tables)
            rows +=
                scalar(admin(), QStringLiteral("SELECT COUNT(*) FROM %1.%2")
                                    .arg(db::quoteIdentifier(db_->name()), db::quoteIdentifier(t)))
                    .toLongLong();
        return rows;
    }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString newName(const QString& label) {
        const QString name = db_->name() + QLatin1Char('_') + label;
        dropLater_.append(name);
        admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + db::quoteIdentifier(name));
        return name;
    }

    // Books (some with a photo), persons, authors with a portrait, lendings, row ids with a gap
    // (the schema steps made them) and a table of column types the program itself does not
    // use, with an invisible id column holding 0.
    void populate(int books) {
        const auto c = db_->connect();
        for (int i = 0; i < books; ++i)
            c->exec(QStringLiteral("INSERT INTO Konyv (CIM, SZERZO, KOTSZ, BAR, ERTEK, FOTO, "
                                   "LEIRAS, SVE, KVE, TIP, KAT) VALUES (?, ?, ?, ?, ?, ?, ?, 0, "
                                   "0, ?, ?)"),
                    {QStringLiteral("Könyv %1").arg(i), QStringLiteral("Árvíztűrő Tükörfúrógép"),
                     i % 3 == 0 ? QVariant() : QVariant(-i), 0.1 * i + 1e-17, 1.0 / 3.0 * i,
                     i % 4 == 0 ? QVariant(photo(i, 20000 + i)) : QVariant(QByteArray()),
                     i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("Leírás  szóközzel  ")),
                     QStringLiteral("Regény"), i % 2 ? QStringLiteral("Próza") : QString()});
        c->exec(QStringLiteral("INSERT INTO Szerzo (NEV, FOTO) VALUES ('Petőfi Sándor', ?)"),
                {photo(1, 300000)});
        c->exec(
            QStringLiteral("INSERT INTO KOSZ (NEV, TAGS_SZAM, TAGS_NY) VALUES "
                           "('Kis Anna', 'T-1', 1), ('Nagy Ödön', NULL, 0)"));
        c->exec(
            QStringLiteral("INSERT INTO Kolcsonzes (KINEK_NEV, KONYV_CIM, ELVITEL_DATIDOP, "
                           "SELEJTEZVE, STORNVA) VALUES ('Kis Anna', 'Könyv 1', "
                           "'2024.01.01 10:00:00', 0, 0)"));
        c->execDirect(QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = 'Könyv 1'"));
        c->execDirect(QStringLiteral("DELETE FROM Konyv WHERE CIM = 'Könyv 2'"));
        c->execDirect(
            QStringLiteral(
                "CREATE TABLE %1 (NEV VARCHAR(100), IDO DATETIME(3), ADAT DECIMAL(20,6), "
                "NAP DATE, BITEK BIT(10), NAGY BIGINT UNSIGNED, KICSI FLOAT, JEL JSON, "
                "EMOJI VARCHAR(20) CHARACTER SET utf8mb4, DUPLA INT AS (NAGY % 1000) VIRTUAL, "
                "AZ INT NOT NULL AUTO_INCREMENT INVISIBLE, KEY (AZ)) DEFAULT CHARSET latin2")
                .arg(kOddTypes));
        c->execDirect(QStringLiteral(
            "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"));
        c->execDirect(
            QStringLiteral(
                "INSERT INTO %1 (NEV, IDO, ADAT, NAP, BITEK, NAGY, KICSI, JEL, EMOJI, AZ) "
                "VALUES ('első', '2024-05-06 07:08:09.123', -12345.678901, '1999-12-31', "
                "b'1010101010', 18446744073709551615, 0.1, '{\"a\": [1, 2]}', 'könyv 📚', 0), "
                "('második', NULL, 0, NULL, b'0', 0, -3.25e38, NULL, '', 7)")
                .arg(kOddTypes));
    }

    // The other library: rows of its own, a trigger on its book table (it goes with the table
    // were the table dropped) and a staging table an interrupted restore left behind.
    void fillTarget() {
        const auto c = target_->connect();
        c->execDirect(
            QStringLiteral("INSERT INTO Konyv (CIM, SZERZO, SVE, KVE) VALUES "
                           "('Régi könyv', 'Régi Szerző', 0, 0), ('Másik', NULL, 0, 0)"));
        c->execDirect(QStringLiteral("INSERT INTO KOSZ (NEV) VALUES ('Régi Olvasó')"));
        c->execDirect(QStringLiteral("INSERT INTO Polcaro_Mentes (IDOPONT) VALUES (NOW())"));
        c->execDirect(
            QStringLiteral("CREATE TRIGGER Konyv_orzo BEFORE UPDATE ON Konyv FOR EACH "
                           "ROW SET NEW.LEIRAS = NEW.LEIRAS"));
    }
    int targetTriggers() {
        return scalar(admin(),
                      QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                                     "TRIGGER_SCHEMA = ? AND EVENT_OBJECT_TABLE = 'Konyv'"),
                      {target_->name()})
            .toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("backup"));
        target_ = std::make_unique<test::TestDatabase>(QStringLiteral("backup_target"));
    }
    void init() {
        for (const test::TestDatabase* d : {db_.get(), target_.get()}) {
            QStringList drop = stagingTables(admin(), d->name());
            drop.append(kOddTypes);
            for (const QString& t : drop)
                admin().execDirect(
                    QStringLiteral("DROP TABLE IF EXISTS %1.%2")
                        .arg(db::quoteIdentifier(d->name()), db::quoteIdentifier(t)));
            admin().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS %1.Konyv_orzo")
                                   .arg(db::quoteIdentifier(d->name())));
            admin().execDirect(QStringLiteral("DELETE FROM %1.Polcaro_Mentes")
                                   .arg(db::quoteIdentifier(d->name())));
            d->emptyTables();
        }
    }
    void cleanupTestCase() {
        for (const QString& name : dropLater_)
            admin().execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") +
                               db::quoteIdentifier(name));
        target_.reset();
        db_.reset();
    }

    // Into a new database and over a database the program made without its schema steps (its
    // tables empty): every table equal, invisible ids kept, new rows numbered after them.
    void restoreGivesEqualTables_data() {
        QTest::addColumn<bool>("targetMadeBefore");
        QTest::newRow("new database") << false;
        QTest::newRow("empty program database") << true;
    }
    void restoreGivesEqualTables() {
        QFETCH(bool, targetMadeBefore);
        populate(40);
        const BackupSummary summary =
            writeBackup(db_->settings(), file(QStringLiteral("full.pmentes")), noProgress_);
        QStringList steps;
        for (const db::SchemaStep& step : db::schemaSteps()) steps.append(step.name);
        QStringList carried = summary.info.schemaSteps;
        steps.sort();
        carried.sort();
        QCOMPARE(carried, steps);
        QCOMPARE(summary.manifest.tables.size(), std::size_t(sourceTableCount()));
        QCOMPARE(summary.manifest.tables.back().name, kOddTypes);

        const QString target = newName(QStringLiteral("restored"));
        if (targetMadeBefore) {
            admin().execDirect(QStringLiteral("CREATE DATABASE ") + db::quoteIdentifier(target) +
                               QStringLiteral(" CHARACTER SET latin2 COLLATE latin2_hungarian_ci"));
            for (const db::Table& t : db::schemaTables())
                admin().execDirect(db::createTableStatement(target, t));
            QVERIFY(!inspectTarget(db_->settings(), target).holdsData);
        }
        const RestoreSummary restored = restoreBackup(
            db_->settings(), file(QStringLiteral("full.pmentes")), target, false, noProgress_);
        QCOMPARE(restored.manifest.totalRows(), summary.manifest.totalRows());
        QCOMPARE(tableStates(admin(), target), tableStates(admin(), db_->name()));

        const QString ids =
            QStringLiteral("SELECT GROUP_CONCAT(SOR_AZ ORDER BY SOR_AZ) FROM %1.%2");
        const QString source = db::quoteIdentifier(db_->name());
        const QString restoredDb = db::quoteIdentifier(target);
        QCOMPARE(scalar(admin(), ids.arg(restoredDb, QStringLiteral("Konyv"))),
                 scalar(admin(), ids.arg(source, QStringLiteral("Konyv"))));
        const QString oddIds = QStringLiteral("SELECT GROUP_CONCAT(AZ ORDER BY AZ) FROM %1.%2");
        QCOMPARE(scalar(admin(), oddIds.arg(restoredDb, kOddTypes)), QStringLiteral("0,7"));
        admin().execDirect(
            QStringLiteral("INSERT INTO %1.Konyv (CIM) VALUES ('Új')").arg(restoredDb));
        QVERIFY(
            scalar(admin(),
                   QStringLiteral("SELECT SOR_AZ FROM %1.Konyv WHERE CIM = 'Új'").arg(restoredDb))
                .toLongLong() >
            scalar(admin(), QStringLiteral("SELECT MAX(SOR_AZ) FROM %1.Konyv").arg(source))
                .toLongLong());
        QCOMPARE(stagingTables(admin(), target), QStringList());
    }

    // Over a library holding data (the replacement confirmed): every table holds the backup's
    // rows and ids, a table it lacked is added, and its own tables are the same tables as
    // before (same creation time, the trigger on one still there); no staging table is left.
    void restoreOverDataKeepsTheTargetsTables() {
        populate(40);
        const QString path = file(QStringLiteral("over.pmentes"));
        writeBackup(db_->settings(), path, noProgress_);
        fillTarget();
        QVERIFY(inspectTarget(db_->settings(), target_->name()).holdsData);
        QMap<QString, QString> created = creationTimes(admin(), target_->name());
        QTest::qWait(1100);  // a table made again now would have another creation time

        restoreBackup(db_->settings(), path, target_->name(), true, noProgress_);
        QCOMPARE(tableStates(admin(), target_->name()), tableStates(admin(), db_->name()));
        const QString ids =
            QStringLiteral("SELECT GROUP_CONCAT(SOR_AZ ORDER BY SOR_AZ) FROM %1.%2");
        for (const QString& table :
             {QStringLiteral("Konyv"), QStringLiteral("Kolcsonzes"), QStringLiteral("KOSZ")})
            QCOMPARE(scalar(admin(), ids.arg(db::quoteIdentifier(target_->name()), table)),
                     scalar(admin(), ids.arg(db::quoteIdentifier(db_->name()), table)));
        QMap<QString, QString> after = creationTimes(admin(), target_->name());
        QVERIFY(after.contains(kOddTypes));
        after.remove(kOddTypes);
        QCOMPARE(after, created);
        QCOMPARE(targetTriggers(), 1);
        QCOMPARE(stagingTables(admin(), target_->name()), QStringList());
    }

    // A failure after part of the work (the session lost while loading, while checking the
    // loaded tables, while replacing the rows or right before the commit): the target is
    // exactly as it was, without staging tables.
    void failureLeavesTheTargetAsItWas_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("kill");
        QTest::addColumn<QString>("message");
        using K = RestoreStep::Kind;
        QTest::newRow("session lost while checking the last table")
            << int(K::Verify) << kOddTypes << true << QString();
        QTest::newRow("session lost while loading")
            << int(K::Load) << QStringLiteral("Konyv") << true << QString();
        QTest::newRow("session lost while replacing")
            << int(K::Replace) << QStringLiteral("Konyv") << true << QString();
        QTest::newRow("session lost before the commit")
            << int(K::Commit) << QString() << true << QString();
    }
    void failureLeavesTheTargetAsItWas() {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(bool, kill);
        QFETCH(QString, message);
        populate(20);
        const QString path = file(QStringLiteral("broken.pmentes"));
        writeBackup(db_->settings(), path, noProgress_);
        fillTarget();
        // Every table of the file is there already: nothing is made before the transaction.
        admin().execDirect(QStringLiteral("CREATE TABLE %1.%2 LIKE %3.%2")
                               .arg(db::quoteIdentifier(target_->name()), kOddTypes,
                                    db::quoteIdentifier(db_->name())));
        const QMap<QString, QString> before = tableStates(admin(), target_->name());

        bool reached = false;
        const RestoreHook hook = [&](const RestoreStep& step) {
            if (int(step.kind) != kind || step.table != table || reached) return;
            reached = true;
            if (kill) db_->killSession(step.session);
        };
        QString failure;
        try {
            restoreBackup(db_->settings(), path, target_->name(), true, noProgress_, hook);
        } catch (const BackupError& e) {
            failure = e.text();
        }
        QVERIFY(reached);
        QVERIFY2(!failure.isEmpty(), "the restore went through");
        if (!message.isEmpty()) QVERIFY2(failure.startsWith(message), qPrintable(failure));
        QCOMPARE(tableStates(admin(), target_->name()), before);
        QCOMPARE(targetTriggers(), 1);
        QCOMPARE(stagingTables(admin(), target_->name()), QStringList());
    }

    // While one restore runs into a database, another into the same database is refused and
    // leaves the first one's tables alone.
    void oneRestoreAtATime() {
        populate(5);
        const QString path = file(QStringLiteral("lock.pmentes"));
        writeBackup(db_->settings(), path, noProgress_);
        fillTarget();
        const auto other = target_->connect();
        QVERIFY(other->tryLock(QStringLiteral("polcaro-visszatoltes:") + target_->name()));
        const QMap<QString, QString> before = tableStates(admin(), target_->name());
        try {
            restoreBackup(db_->settings(), path, target_->name(), true, noProgress_);
            QFAIL("a second restore ran");
        } catch (const BackupError& e) {
            QCOMPARE(e.text(), QStringLiteral("A(z) %1 adatbázisba most egy másik munkaállomás "
                                              "tölt vissza mentést, a visszatöltés elmaradt !")
                                   .arg(target_->name()));
        }
        QCOMPARE(tableStates(admin(), target_->name()), before);
    }

    // Lendings and returns go on in another connection while the backup reads: the restored
    // data has a lent flag exactly on the books with an open lending.
    void backupWhileLendingIsConsistent() {
        populate(30);
        LendingWorkstation desk(db_->settings(), 30);
        // The desk is at work before the snapshot, and goes on while the rows are read.
        QTRY_VERIFY_WITH_TIMEOUT(desk.done() >= 10 || !desk.failure().isEmpty(), 20000);
        WaitingProgress progress;
        progress.onBegin = [&] {
            // The snapshot is taken; let the desk commit more lendings before the rows are read.
            const int from = desk.done();
            QTRY_VERIFY_WITH_TIMEOUT(desk.done() >= from + 40 || !desk.failure().isEmpty(), 20000);
        };
        writeBackup(db_->settings(), file(QStringLiteral("busy.pmentes")), progress);
        desk.stop();
        QCOMPARE(desk.failure(), QString());
        QVERIFY(desk.done() > 40);

        const QString target = newName(QStringLiteral("busy"));
        restoreBackup(db_->settings(), file(QStringLiteral("busy.pmentes")), target, false,
                      noProgress_);
        const QString q = db::quoteIdentifier(target);
        QSqlQuery mismatches = admin().exec(
            QStringLiteral("SELECT COUNT(*) FROM %1.Konyv k WHERE k.KVE <> EXISTS(SELECT 1 FROM "
                           "%1.Kolcsonzes l WHERE l.KONYV_CIM = k.CIM AND (l.VISSZAH_DATIDOP IS "
                           "NULL OR l.VISSZAH_DATIDOP = ''))")
                .arg(q));
        mismatches.next();
        QCOMPARE(mismatches.value(0).toInt(), 0);
        // And the backup is not just the state before the desk started.
        QSqlQuery lendings =
            admin().exec(QStringLiteral("SELECT COUNT(*) FROM %1.Kolcsonzes").arg(q));
        lendings.next();
        QVERIFY(lendings.value(0).toInt() > 1);
    }

    // A file cut short, with one byte changed, with bytes after its end, or no backup at all:
    // the check refuses it, and a restore changes nothing, neither a new database nor one that
    // holds data (even with the replacement confirmed).
    void damagedFileIsRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<double>("where");
        QTest::addColumn<QString>("message");
        const QString damaged = QStringLiteral("A mentés fájl sérült vagy hiányos");
        QTest::newRow("cut in the middle") << "cut" << 0.5 << damaged;
        QTest::newRow("cut before the end") << "cut" << 0.999 << damaged;
        QTest::newRow("byte changed early") << "flip" << 0.1 << damaged;
        QTest::newRow("byte changed in the middle") << "flip" << 0.5 << damaged;
        QTest::newRow("byte changed near the end") << "flip" << 0.995 << damaged;
        QTest::newRow("bytes after the end") << "append" << 1.0 << damaged;
        QTest::newRow("not a backup")
            << "magic" << 0.0 << QStringLiteral("A fájl nem Polcaro mentés !");
    }
    void damagedFileIsRefused() {
        QFETCH(QString, damage);
        QFETCH(double, where);
        QFETCH(QString, message);
        populate(40);
        const QString good = file(QStringLiteral("good.pmentes"));
        writeBackup(db_->settings(), good, noProgress_);
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        const qsizetype at = std::max<qsizetype>(kFileHeaderSize, qsizetype(bytes.size() * where));
        if (damage == QLatin1String("cut")) bytes.truncate(at);
        if (damage == QLatin1String("flip")) bytes[at] = char(bytes[at] ^ 0x20);
        if (damage == QLatin1String("append")) bytes.append("x");
        if (damage == QLatin1String("magic")) bytes[0] = 'X';
        const QString bad = file(QStringLiteral("bad.pmentes"));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();

        auto refused = [&](auto&& run) {
            try {
                run();
            } catch (const BackupError& e) {
                return e.text().startsWith(message) ? QString() : e.text();
            }
            return QStringLiteral("accepted");
        };
        QCOMPARE(refused([&] { checkBackupFile(bad); }), QString());

        const QString fresh = newName(QStringLiteral("fresh"));
        QCOMPARE(refused([&] { restoreBackup(db_->settings(), bad, fresh, false, noProgress_); }),
                 QString());
        QVERIFY(!databaseExists(admin(), fresh));

        const QMap<QString, QString> before = tableStates(admin(), db_->name());
        QCOMPARE(
            refused([&] { restoreBackup(db_->settings(), bad, db_->name(), true, noProgress_); }),
            QString());
        QCOMPARE(tableStates(admin(), db_->name()), before);
    }

    // A database that holds data: the engine refuses it without the replacement; the command
    // asks twice and replaces only after two Yes answers.
    void filledTargetNeedsTwoConfirmations_data() {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("first No") << QList<bool>{false} << false;
        QTest::newRow("second No") << QList<bool>{true, false} << false;
        QTest::newRow("both Yes") << QList<bool>{true, true} << true;
    }
    void filledTargetNeedsTwoConfirmations() {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, replaced);
        populate(10);
        const QString path = file(QStringLiteral("small.pmentes"));
        writeBackup(db_->settings(), path, noProgress_);
        const QString target = newName(QStringLiteral("filled"));
        restoreBackup(db_->settings(), path, target, false, noProgress_);
        const QString konyv = db::quoteIdentifier(target) + QStringLiteral(".Konyv");
        admin().execDirect(QStringLiteral("UPDATE ") + konyv + QStringLiteral(" SET CIM = 'Más'"));
        const QMap<QString, QString> changed = tableStates(admin(), target);

        try {
            restoreBackup(db_->settings(), path, target, false, noProgress_);
            QFAIL("a database holding data was overwritten");
        } catch (const BackupError& e) {
            QCOMPARE(e.text(), QStringLiteral("A(z) %1 adatbázis adatokat tartalmaz, ezért nem "
                                              "töltöttük vissza a mentést !")
                                   .arg(target));
        }
        QCOMPARE(tableStates(admin(), target), changed);

        test::ScriptedDialogs dialogs;
        test::ConnectedDataModule dm(dialogs, *db_, dir_.path());
        BackupCommands commands(dm, dialogs, noProgress_);
        dialogs.answerFile(path);
        dialogs.answerPrompt(target);
        dialogs.answerYes();  // restore this backup into the target?
        for (bool yes : answers) yes ? dialogs.answerYes() : dialogs.answerNo();
        commands.restore();
        QVERIFY(dialogs.allAnswersUsed());
        const QStringList questions = dialogs.questions();
        QCOMPARE(questions.size(), 1 + answers.size());
        QCOMPARE(questions.value(1), QStringLiteral("A(z) %1 adatbázis adatokat tartalmaz ! A "
                                                    "visszatöltés minden adatát a mentés adataira "
                                                    "cseréli. Folytatja ?")
                                         .arg(target));
        if (answers.size() > 1)
            QCOMPARE(questions.value(2),
                     QStringLiteral("Biztosan felülírja a(z) %1 adatbázis adatait ? A jelenlegi "
                                    "adatok véglegesen elvesznek !")
                         .arg(target));
        if (replaced) {
            QCOMPARE(dialogs.messages().last(),
                     QStringLiteral("A visszatöltés sikeres: %1 tábla, %2 sor a(z) %3 adatbázisba.")
                         .arg(sourceTableCount())
                         .arg(sourceRowCount())
                         .arg(target));
            QCOMPARE(tableStates(admin(), target), tableStates(admin(), db_->name()));
        } else {
            QCOMPARE(dialogs.messages().last(),
                     QStringLiteral("A visszatöltés elmaradt, az adatbázis nem változott."));
            QCOMPARE(tableStates(admin(), target), changed);
        }
    }

    // The backup command writes the file, records it in the database and says so; the
    // reminder then counts the days from that record.
    void backupCommandRecordsTheBackup() {
        populate(10);
        const int tables = sourceTableCount();
        const qlonglong rows = sourceRowCount();
        test::ScriptedDialogs dialogs;
        test::ConnectedDataModule dm(dialogs, *db_, dir_.path());
        BackupCommands commands(dm, dialogs, noProgress_);

        commands.remindAtStart();
        QCOMPARE(dialogs.messages(),
                 QStringList({"Az adatokról még nem készült mentés ! Mentés: Adatok "
                              "karbantartása - Adatok mentése - Mentés."}));
        dialogs.clear();

        dialogs.answerFile(file(QStringLiteral("parancs")));
        commands.backup();
        QVERIFY(QFile::exists(file(QStringLiteral("parancs.pmentes"))));
        QVERIFY(!QFile::exists(file(QStringLiteral("parancs.pmentes.part"))));
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages().first().startsWith(
                     QStringLiteral("Az adatok mentése sikeres: %1 tábla, %2 sor, ")
                         .arg(tables)
                         .arg(rows)),
                 qPrintable(dialogs.messages().first()));
        QCOMPARE(daysSinceLastBackup(dm.UniConnection2), std::optional<int>(0));
        dialogs.clear();
        commands.remindAtStart();
        QCOMPARE(dialogs.messages(), QStringList());

        dm.UniConnection2.execDirect(
            QStringLiteral("UPDATE Polcaro_Mentes SET IDOPONT = NOW() - INTERVAL 9 DAY"));
        commands.remindAtStart();
        QCOMPARE(dialogs.messages(),
                 QStringList({"Az utolsó adatmentés 9 napja készült ! Mentés: Adatok "
                              "karbantartása - Adatok mentése - Mentés."}));
    }

    // The backup log is a schema step's table; on a database whose steps could not run the
    // first backup makes it.
    void backupLogTable() {
        QVERIFY(db::tableExists(admin(), db_->name(), kBackupLogTable));
        test::TestDatabase bare(QStringLiteral("backup_nosteps"), true,
                                test::SchemaStepsRun::NotRun);
        const auto c = bare.connect();
        QVERIFY(!db::tableExists(*c, bare.name(), kBackupLogTable));
        QCOMPARE(daysSinceLastBackup(*c), std::nullopt);
        BackupSummary summary;
        summary.path = file(QStringLiteral("napló ő.pmentes"));
        recordBackup(*c, summary);
        QCOMPARE(daysSinceLastBackup(*c), std::optional<int>(0));
        QCOMPARE(scalar(*c, QStringLiteral("SELECT FAJL FROM Polcaro_Mentes")),
                 QStringLiteral("napló ő.pmentes"));
    }

    // A block gives back exactly the row payloads put in; a block whose counts and lengths do
    // not fit its content is a damaged file.
    void rowBlocks_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("whole") << QString();
        QTest::newRow("one row more announced") << "rows+1";
        QTest::newRow("one row less announced") << "rows-1";
        QTest::newRow("last byte missing") << "cut";
        QTest::newRow("byte added") << "append";
    }
    void rowBlocks() {
        QFETCH(QString, damage);
        std::vector<QByteArray> rows;
        for (int i = 0; i < 5; ++i) {
            QByteArray row;
            row.append(char(i % 2 ? ValueKind::Null : ValueKind::Int));
            if (i % 2 == 0) appendVarint(row, std::uint64_t(i * 300));
            const QByteArray text = QStringLiteral("Cím %1").arg(i).repeated(i).toUtf8();
            row.append(char(ValueKind::Text));
            appendVarint(row, std::uint64_t(text.size()));
            row.append(text);
            row.append(char(ValueKind::Double));
            row.append(QByteArray(8, char(i)));
            rows.push_back(row);
        }
        RowBlockBuilder builder(3);
        for (const QByteArray& row : rows) builder.add(row);
        const std::size_t size = builder.payloadSize();
        QByteArray block;
        builder.take([&](const char* data, std::size_t n) { block.append(data, qsizetype(n)); });
        QVERIFY(builder.empty());
        QCOMPARE(std::size_t(block.size()), size);
        if (damage == QLatin1String("rows+1")) block[0] = char(6);
        if (damage == QLatin1String("rows-1")) block[0] = char(4);
        if (damage == QLatin1String("cut")) block.chop(1);
        if (damage == QLatin1String("append")) block.append('x');
        std::vector<QByteArray> back;
        try {
            forEachBlockRow(block, 3, [&](QByteArray& row) { back.push_back(row); });
        } catch (const BackupError& e) {
            QVERIFY2(!damage.isEmpty(), qPrintable(e.text()));
            QVERIFY(e.text().startsWith(QStringLiteral("A mentés fájl sérült vagy hiányos")));
            return;
        }
        QVERIFY2(damage.isEmpty(), "a damaged block was read");
        QCOMPARE(back, rows);
    }

    void reminderRules_data() {
        QTest::addColumn<int>("days");  // -1: never backed up
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("hasBooks");
        QTest::addColumn<QString>("text");
        const QString never = QStringLiteral(
            "Az adatokról még nem készült mentés ! Mentés: Adatok karbantartása - Adatok mentése - "
            "Mentés.");
        QTest::newRow("recent") << 6 << 7 << true << QString();
        QTest::newRow("at the limit") << 7 << 7 << true
                                      << QStringLiteral(
                                             "Az utolsó adatmentés 7 napja készült ! "
                                             "Mentés: Adatok karbantartása - Adatok "
                                             "mentése - Mentés.");
        QTest::newRow("never, books") << -1 << 7 << true << never;
        QTest::newRow("never, empty library") << -1 << 7 << false << QString();
        QTest::newRow("reminder off") << 400 << 0 << true << QString();
    }
    void reminderRules() {
        QFETCH(int, days);
        QFETCH(int, limit);
        QFETCH(bool, hasBooks);
        QFETCH(QString, text);
        QCOMPARE(
            backupReminder(days < 0 ? std::nullopt : std::optional<int>(days), limit, hasBooks),
            text);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_Backup.moc"
