// Several workstations on one database: a row locked or changed elsewhere, rows that share their
// key, and a value the database's character set cannot hold.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/DataModule.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

const QString kStoreQuestion = QStringLiteral(
    "Adatok kiírása nem sikerült (másik felhasználó zárolta a táblát) ! Megpróbáljuk újra ?");
const QString kEditQuestion = QStringLiteral(
    "Adatrekord nem szerkeszthető (másik felhasználó zárolta) ! Megpróbáljuk újra ?");
const QString kDeleteQuestion =
    QStringLiteral("Adatrekord nem törölhető (másik felhasználó zárolta) ! Megpróbáljuk újra ?");

}  // namespace

class ConcurrencyTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<TDataModule1> dm_;
    QTemporaryDir folder_;

    int count(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = db_->admin().exec(sql, params);
        q.next();
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("concurrency"));
    }
    void init() {
        db_->emptyTables();
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        Settings settings;
        settings.lockWaitSeconds = 1;
        settings.localStoreTablePassword = QStringLiteral("tesztjel");
        dm_ = std::make_unique<TDataModule1>(*dialogs_, settings, folder_.path());
        dm_->UniConnection2.setSettings(db_->settings());
        dm_->UniConnection2.connect();
    }
    void cleanup() {
        dm_.reset();
        QVERIFY2(dialogs_->allAnswersUsed(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { db_.reset(); }

    // A row locked by another workstation: the store question comes after the short lock
    // wait; Yes tries again (and succeeds once the lock is gone), No leaves the edit state.
    void storeAgainstALock() {
        db_->admin().exec("INSERT INTO KOSZ (NEV, TAGS_SZAM) VALUES ('Kiss Anna', '1')");
        TableDataset& t = dm_->tbl_Kosz;
        t.open();
        QVERIFY(t.edit());
        t.field("TAGS_SZAM").setString("2");

        auto other = db_->connect();
        {
            Transaction tx(*other);
            other->exec("UPDATE KOSZ SET EGYEB = 'x' WHERE NEV = 'Kiss Anna'");
            dialogs_->answerNo();
            QVERIFY(!t.post());
            QCOMPARE(dialogs_->questions(), QStringList{kStoreQuestion});
            QCOMPARE(dialogs_->said().first().caption, QStringLiteral("Figyelem:"));
            QCOMPARE(t.state(), DatasetState::Edit);  // the user may correct or cancel
            tx.commit();
        }
        // The other workstation changed the row meanwhile: storing now would overwrite it, so
        // the store fails again instead.
        dialogs_->answerNo();
        QVERIFY(!t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM KOSZ WHERE TAGS_SZAM = '1'"), 1);
        t.cancel();
        t.refresh();
        QVERIFY(t.edit());
        t.field("TAGS_SZAM").setString("2");
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM KOSZ WHERE TAGS_SZAM = '2' AND EGYEB = 'x'"), 1);
    }

    void retryAfterTheLockIsReleased() {
        db_->admin().exec("INSERT INTO TIP (TIP) VALUES ('a')");
        TableDataset& t = dm_->tbl_Tip;
        t.open();
        auto other = db_->connect();
        auto tx = std::make_unique<Transaction>(*other);
        other->exec("SELECT * FROM TIP FOR UPDATE");
        // The edit question: Yes once while still locked, then the lock goes and the retry works.
        dialogs_->answerYes();
        int asked = 0;
        // The other workstation lets the lock go while the user reads the question.
        struct Releaser : DatasetHandler {
            TDataModule1* dm;
            std::unique_ptr<Transaction>* tx;
            int* asked;
            ErrorAnswer onError(Dataset& d, FailedOperation op, const DbError& e) override {
                ++*asked;
                tx->reset();
                return dm->retryHandler().onError(d, op, e);
            }
        } releaser;
        releaser.dm = dm_.get();
        releaser.tx = &tx;
        releaser.asked = &asked;
        t.setHandler(&releaser);
        QVERIFY(t.edit());
        QCOMPARE(asked, 1);
        QCOMPARE(dialogs_->questions(), QStringList{kEditQuestion});
        t.cancel();
        t.setHandler(&dm_->retryHandler());
    }

    // Two rows with the same key: only the row the user had is changed or deleted.
    void sameKeyRows() {
        db_->admin().exec(
            "INSERT INTO Konyv (CIM, ISBN, KVE) VALUES ('Ugyanaz', '111', 0), "
            "('Ugyanaz', '222', 0), ('ugyanaz', '333', 0)");
        TableDataset& t = dm_->tbl_Konyv;
        t.open();
        QVERIFY(t.locate("ISBN", "222"));
        QVERIFY(t.edit());
        t.field("KVE").setBoolean(true);
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM Konyv WHERE KVE = 1"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM Konyv WHERE KVE = 1 AND ISBN = '222'"), 1);

        // Rows identical in every value: one of them goes, never both.
        db_->admin().exec("INSERT INTO Konyv (CIM, ISBN) VALUES ('Iker', '9'), ('Iker', '9')");
        t.refresh();
        QVERIFY(t.locate("CIM", "Iker"));
        QVERIFY(t.remove());
        QCOMPARE(count("SELECT COUNT(*) FROM Konyv WHERE CIM = 'Iker'"), 1);
        QCOMPARE(t.recordCount(), 4);

        // The letter case tells rows apart too.
        QVERIFY(t.locate("ISBN", "333"));
        QVERIFY(t.remove());
        QCOMPARE(count("SELECT COUNT(*) FROM Konyv WHERE CIM = 'Ugyanaz'"), 2);
        QVERIFY(dialogs_->said().isEmpty());
    }

    // A row another workstation changed or removed: the store or delete fails into the retry
    // question instead of overwriting anything.
    void changedOrRemovedElsewhere() {
        db_->admin().exec("INSERT INTO Szerzo (NEV, SZUL_EV) VALUES ('Jókai Mór', '1825')");
        TableDataset& t = dm_->tbl_Szerzo;
        t.open();
        QVERIFY(t.edit());
        t.field("ELH_EV").setString("1904");
        auto other = db_->connect();
        other->exec("UPDATE Szerzo SET NEMZETISEG = 'magyar'");
        dialogs_->answerYes();  // retry: still changed
        dialogs_->answerNo();
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->questions(), (QStringList{kStoreQuestion, kStoreQuestion}));
        QCOMPARE(
            count("SELECT COUNT(*) FROM Szerzo WHERE ELH_EV IS NULL AND NEMZETISEG = 'magyar'"), 1);
        t.cancel();

        other->exec("DELETE FROM Szerzo");
        dialogs_->clear();
        dialogs_->answerNo();
        QVERIFY(!t.remove());
        QCOMPARE(dialogs_->questions(), QStringList{kDeleteQuestion});
        QCOMPARE(t.recordCount(), 1);  // still shown until refreshed

        dialogs_->clear();
        other->exec("INSERT INTO Szerzo (NEV) VALUES ('Jókai Mór')");
        dialogs_->answerNo();
        QVERIFY(!t.edit());  // the row the user had is gone: no edit on another row
        QCOMPARE(dialogs_->questions(), QStringList{kEditQuestion});
        QCOMPARE(t.state(), DatasetState::Browse);
    }

    // A character latin2 cannot hold is named, not turned into a lock question; nothing is
    // stored and the row stays in edit state.
    void euroSignIsNamed() {
        TableDataset& t = dm_->tbl_Penznem;
        t.open();
        QVERIFY(t.append());
        t.field("PENZNEM").setString("€");
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->said().size(), 1);
        QCOMPARE(dialogs_->said().first().caption, QStringLiteral("Hiba történt:"));
        QVERIFY(dialogs_->said().first().text.contains("PENZNEM"));
        QVERIFY(dialogs_->said().first().text.contains(QStringLiteral("€")));
        QVERIFY(dialogs_->questions().isEmpty());
        QCOMPARE(t.state(), DatasetState::Insert);
        QCOMPARE(count("SELECT COUNT(*) FROM PENZNEM"), 0);
        t.field("PENZNEM").setString("EUR");
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM PENZNEM WHERE PENZNEM = 'EUR'"), 1);
    }

    // Other failures (a value too long for its column) answer with the store question.
    void otherFailuresAskTheStoreQuestion() {
        TableDataset& t = dm_->tbl_Penznem;
        t.open();
        QVERIFY(t.append());
        t.field("PENZNEM").setString("TOOLONG");
        dialogs_->answerNo();
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->questions(), QStringList{kStoreQuestion});
        t.cancel();
        QCOMPARE(t.recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(ConcurrencyTest)
#include "tst_Concurrency.moc"
