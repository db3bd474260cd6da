// The local store's Config table: remembered values, one row per key, the table password.
#include "ScriptedDialogs.h"
#include "database/DataModule.h"
#include "database/LocalStore.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

// Each test works in a temporary folder of its own, so no rows or passwords carry over from one to
// the next. The first goes through a data module and its Config table, the others drive the store
// and its tables directly. Refusals are expected as a DbError, which the tests catch and then
// check by its text or by a flag.
class LocalStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void configValues() {
        QTemporaryDir dir;
        test::ScriptedDialogs dialogs;
        Settings settings;
        settings.localStoreTablePassword = QStringLiteral("titok123");
        {
            // The inner block destroys this data module before the second one opens the same
            // folder, so the values read below must come from the stored file, not from memory.
            TDataModule1 dm(dialogs, settings, dir.path());
            dm.openConfig();
            QVERIFY(!dm.tbl_Config.readValue("SZERVER"));
            QVERIFY(dm.tbl_Config.writeValue("SZERVER", "db.example"));
            QVERIFY(dm.tbl_Config.writeValue("PORT", "3306"));
            QVERIFY(dm.tbl_Config.writeValue("SZERVER", "127.0.0.1"));
            dm.closeConfig();
        }
        // A new run finds the values; a key never has two rows.
        TDataModule1 dm(dialogs, settings, dir.path());
        dm.openConfig();
        QCOMPARE(dm.tbl_Config.readValue("SZERVER"), std::optional<QString>("127.0.0.1"));
        QCOMPARE(dm.tbl_Config.readValue("PORT"), std::optional<QString>("3306"));
        // Three writes over two keys, SZERVER twice and PORT once, leave 2 rows.
        QCOMPARE(dm.tbl_Config.recordCount(), 2);
        QVERIFY(QFileInfo::exists(dir.filePath(LocalStore::defaultFileName())));
    }

    void wrongPasswordIsRefused() {
        QTemporaryDir dir;
        LocalStore store("ls-pw", dir.filePath("s.sqlite"));
        store.connect();
        store.ensureConfigTable("jo-jelszo");
        LocalTable config(store, "Config", "A");
        config.setPassword("rossz");
        try {
            config.open();
            QFAIL("a wrong table password was accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QStringLiteral("Hibás a(z) Config tábla jelszava !"));
        }
        QVERIFY(!config.isOpen());
        // The same table object is tried again: a refused open must leave it closed and able to
        // open once the password is right.
        config.setPassword("jo-jelszo");
        config.open();
        QVERIFY(config.isOpen());
    }

    void missingPasswordSettingIsReported() {
        QTemporaryDir dir;
        LocalStore store("ls-nopw", dir.filePath("s.sqlite"));
        store.connect();
        bool refused = false;
        try {
            store.ensureConfigTable(QString());
        } catch (const DbError& e) {
            // A DbError with another cause leaves the flag false, so the test still fails.
            refused = e.text().contains("table_password");
        }
        QVERIFY(refused);
    }

    // The store holds the login settings and the company data: created for its owner only.
    void newStoreIsOwnerOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(LocalStore::defaultFileName());
        {
            LocalStore store("ls-perm", path);
            store.connect();
            store.ensureConfigTable("jelszo12");
            store.disconnect();
        }
        const QFile::Permissions p = QFileInfo(path).permissions();
        QVERIFY(p & QFile::ReadOwner);
        QVERIFY(p & QFile::WriteOwner);
        // The mask keeps only the group and other bits: mode 0600 gives 0, while 0640 would leave
        // ReadGroup and fail.
        QCOMPARE(int(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)),
                 0);
    }

    void missingTableIsReported() {
        QTemporaryDir dir;
        LocalStore store("ls-missing", dir.filePath("s.sqlite"));
        store.connect();
        // Nothing has created this table in the new store, so the open must throw.
        LocalTable t(store, "T_Irsz", "TELEP");
        bool refused = false;
        try {
            t.open();
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
    }
};

QTEST_GUILESS_MAIN(LocalStoreTest)
#include "tst_LocalStore.moc"
