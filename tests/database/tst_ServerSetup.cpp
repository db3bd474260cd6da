// Servers as real installations have them: a database made beforehand whose default character
// set is utf8mb4, and a server whose own sql_mode is not strict.
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/DataModule.h"
#include "database/DatabaseCreation.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

// Runs the data module against servers set up differently from what the program itself would
// choose, and checks through a separate admin connection what was really stored. One utf8mb4
// database serves the whole class; before each test its tables are emptied and a new module is
// connected to it with new scripted dialogs. A test that needs another database makes it locally
// and points the module there. After each test the module is closed, and the answers queued in the
// dialogs must all have been used.
class ServerSetupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> utf8_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<TDataModule1> dm_;
    QTemporaryDir folder_;

    void makeModule(const ConnectionSettings& settings) {
        // The old module was given a reference to the old dialogs, so it has to go before they are
        // replaced. The members are declared in the matching order, which destroys the module
        // first at the end too.
        dm_.reset();
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        dm_ = std::make_unique<test::ConnectedDataModule>(*dialogs_, settings, folder_.path());
    }
    int count(const QString& sql) {
        QSqlQuery q = utf8_->admin().exec(sql);
        q.next();
        return q.value(0).toInt();
    }
    // Lists the keys in the order the dataset holds its rows, without asking the server, so it
    // shows where stored rows were placed.
    QStringList keys(const TableDataset& t) {
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i) out << t.valueAt(i, t.keyColumn()).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        utf8_ = std::make_unique<test::TestDatabase>(QStringLiteral("utf8"), true,
                                                     QStringLiteral("utf8mb4"));
        // Confirms the premise of the class. If the tables had been created in latin2 after all,
        // the utf8mb4 tests would pass without testing anything.
        QSqlQuery q = utf8_->admin().exec(
            "SELECT TABLE_COLLATION FROM information_schema.TABLES "
            "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = 'Szerzo'",
            {utf8_->name()});
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toString().startsWith("utf8mb4"), "the fixture is not utf8mb4");
    }
    void init() {
        utf8_->emptyTables();
        makeModule(utf8_->settings());
    }
    void cleanup() {
        dm_.reset();
        QVERIFY2(dialogs_->allAnswersUsed(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { utf8_.reset(); }

    // Tables in another character set: the row is found again for edit, store, delete and its
    // photo, and nothing turns into a lock question.
    void editStoreDeleteAndPhotoOnUtf8mb4() {
        const QByteArray photo("BM-photo-bytes");
        utf8_->admin().exec("INSERT INTO Szerzo (NEV, SZUL_EV, FOTO) VALUES (?, '1823', ?)",
                            {QStringLiteral("Petőfi Sándor"), photo});
        utf8_->admin().exec("INSERT INTO Szerzo (NEV, SZUL_EV) VALUES (?, '1825')",
                            {QStringLiteral("Jókai Mór")});
        TableDataset& t = dm_->tbl_Szerzo;
        t.open();
        QVERIFY(t.findKey(QStringLiteral("Petőfi Sándor")));
        QCOMPARE(t.field("FOTO").asBytes(), photo);
        QVERIFY(t.edit());
        t.field("ELH_EV").setString("1849");
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM Szerzo WHERE ELH_EV = '1849'"), 1);
        QVERIFY(t.findKey(QStringLiteral("Jókai Mór")));
        QVERIFY(t.remove());
        QCOMPARE(count("SELECT COUNT(*) FROM Szerzo"), 1);
        QVERIFY(t.append());
        t.field("NEV").setString(QStringLiteral("Ady Endre"));
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM Szerzo"), 2);
        QVERIFY(dialogs_->said().isEmpty());
    }

    // A stored row takes its place by the weights of the column's own collation: the order
    // after stores is the order the server gives on a fresh read.
    void orderOnUtf8mb4() {
        // Mixed case and an accent make byte order differ from collation order: by bytes, Z comes
        // before b and á after every plain letter.
        for (const char* v : {"b", "d", "Z"})
            utf8_->admin().exec("INSERT INTO TIP (TIP) VALUES (?)", {QString::fromUtf8(v)});
        TableDataset& t = dm_->tbl_Tip;
        t.open();
        for (const QString& v :
             {QStringLiteral("c"), QStringLiteral("A"), QStringLiteral("á"), QStringLiteral("e")}) {
            QVERIFY(t.append());
            t.field("TIP").setString(v);
            QVERIFY(t.post());
        }
        QVERIFY(t.first());
        // Changing the first key to y means the row has to leave its place, so moving an edited
        // row is covered as well as inserting new ones.
        QVERIFY(t.edit());
        t.field("TIP").setString("y");
        QVERIFY(t.post());
        // Taken before the refresh, which reads the rows again and would replace the order being
        // tested.
        const QStringList placed = keys(t);
        t.refresh();
        QCOMPARE(placed, keys(t));
        QVERIFY(dialogs_->said().isEmpty());
    }

    // Tables the program creates are latin2 whatever the database's default.
    void createdTablesAreLatin2() {
        test::TestDatabase empty(QStringLiteral("utf8new"), false, QStringLiteral("utf8mb4"));
        dm_->UniConnection2.disconnect();
        dm_->UniConnection2.setSettings(test::TestDatabase::serverSettings());
        dm_->UniConnection2.connect();
        ConnectionSettings login = empty.settings();
        // One yes is queued for each table. The check in cleanup then also shows that the creation
        // asked about every one of them.
        dialogs_->answerYes(int(schemaTables().size()));
        QVERIFY(DatabaseCreation(*dm_, *dialogs_).run(login));
        QSqlQuery q = empty.admin().exec(
            "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND "
            "TABLE_COLLATION = 'latin2_hungarian_ci'",
            {empty.name()});
        q.next();
        QCOMPARE(q.value(0).toInt(), int(schemaTables().size()));
    }

    // A server whose own sql_mode is lax: the session is strict, so a value too long for its
    // column is refused with a message naming the field, never stored cut.
    void strictSessionOnALaxServer() {
        Connection& admin = utf8_->admin();
        QSqlQuery saved = admin.exec("SELECT @@GLOBAL.sql_mode");
        QVERIFY(saved.next());
        const QString globalMode = saved.value(0).toString();
        admin.execDirect("SET GLOBAL sql_mode = ''");
        // The mode is set for the whole server, so it must be put back even when a failed check
        // leaves the test early. The guard does this on every way out.
        const auto restore =
            qScopeGuard([&] { admin.exec("SET GLOBAL sql_mode = ?", {globalMode}); });

        test::TestDatabase latin2(QStringLiteral("lax"));
        // A global sql_mode applies only to sessions opened after it was set. The module made in
        // init already has its session, so a new one is needed to meet the lax setting.
        makeModule(latin2.settings());
        QSqlQuery mode = dm_->UniConnection2.exec("SELECT @@SESSION.sql_mode");
        QVERIFY(mode.next());
        QVERIFY(mode.value(0).toString().contains("STRICT_ALL_TABLES"));

        TableDataset& t = dm_->tbl_Penznem;
        t.open();
        t.setColumnTitle("PENZNEM", QStringLiteral("Pénznem"));
        QVERIFY(t.append());
        // FORINT has 6 characters and the column holds 5. A lax session would store FORIN with no
        // more than a warning.
        t.field("PENZNEM").setString("FORINT");
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Hiba történt:",
                                     "A(z) Pénznem mező értéke túl hosszú (legfeljebb 5 karakter "
                                     "fér el benne) !"}}));
        // The refused row stays open for editing, so the user can correct the value. The shorter
        // HUF below is then posted from the same row without a new append.
        QCOMPARE(t.state(), DatasetState::Insert);
        QSqlQuery n = latin2.admin().exec("SELECT COUNT(*) FROM PENZNEM");
        n.next();
        QCOMPARE(n.value(0).toInt(), 0);
        t.field("PENZNEM").setString("HUF");
        QVERIFY(t.post());
        // The database is local to this test and goes when the function returns, before cleanup
        // runs, so the module's connection to it is closed here. The second reset in cleanup then
        // has nothing to do.
        dm_.reset();
    }
};

QTEST_GUILESS_MAIN(ServerSetupTest)
#include "tst_ServerSetup.moc"
