// Several workstations on one database: a row held, locked or changed elsewhere, rows that share
// their key, and values the database cannot hold.
#include "DataModuleTestCase.h"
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
const QString kChanged =
    QStringLiteral("Az adatrekordot egy másik munkaállomás időközben módosította vagy törölte");
const QString kChangedQuestion =
    kChanged + QStringLiteral(" ! Újraolvassuk az adatokat (a beírt adatok elvesznek) ?");

}  // namespace

class ConcurrencyTest : public test::DataModuleTestCase {
    Q_OBJECT

    int count(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = db_->admin().exec(sql, params);
        q.next();
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("concurrency"));
    }
    void init() { startDataModule(); }
    void cleanup() { QVERIFY2(stopDataModule(), "an answer queued by the test was not asked for"); }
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
        QCOMPARE(dialogs_->questions().last(), kChangedQuestion);
        QCOMPARE(count("SELECT COUNT(*) FROM KOSZ WHERE TAGS_SZAM = '1'"), 1);
        t.cancel();
        t.refresh();
        QVERIFY(t.edit());
        t.field("TAGS_SZAM").setString("2");
        QVERIFY(t.post());
        QCOMPARE(count("SELECT COUNT(*) FROM KOSZ WHERE TAGS_SZAM = '2' AND EGYEB = 'x'"), 1);
    }

    // Another workstation holds the row in edit state: the edit question; Yes tries again and
    // succeeds once the other workstation has let the row go.
    void retryAfterTheLockIsReleased() {
        db_->admin().exec("INSERT INTO TIP (TIP) VALUES ('a')");
        TableDataset& t = dm_->tbl_Tip;
        t.open();
        auto other = db_->connect();
        const QString lock = dm_->UniConnection2.rowLockName("TIP", "a");
        QVERIFY(other->tryLock(lock));
        dialogs_->answerYes();
        int asked = 0;
        // The other workstation lets the row go while the user reads the question.
        struct Releaser : DatasetHandler {
            TDataModule1* dm;
            Connection* other;
            QString lock;
            int* asked;
            ErrorAnswer onError(Dataset& d, FailedOperation op, const DbError& e) override {
                ++*asked;
                other->releaseLock(lock);
                return dm->retryHandler().onError(d, op, e);
            }
        } releaser;
        releaser.dm = dm_.get();
        releaser.other = other.get();
        releaser.lock = lock;
        releaser.asked = &asked;
        t.setHandler(&releaser);
        QVERIFY(t.edit());
        QCOMPARE(asked, 1);
        QCOMPARE(dialogs_->questions(), QStringList{kEditQuestion});
        t.cancel();
        t.setHandler(&dm_->retryHandler());
    }

    // A row in edit state is held for the whole edit, without a transaction: a second
    // workstation's edit and delete get their questions until the first stores, cancels,
    // closes or disconnects; meanwhile nothing waits on a row lock.
    void editIsHeldForTheEdit_data() {
        QTest::addColumn<QString>("end");
        for (const char* e : {"store", "cancel", "close", "disconnect"}) QTest::newRow(e) << e;
    }
    void editIsHeldForTheEdit() {
        QFETCH(QString, end);
        db_->admin().exec("INSERT INTO Szerzo (NEV) VALUES ('Arany János'), ('Ady Endre')");
        test::ScriptedDialogs otherDialogs;
        test::ConnectedDataModule second(otherDialogs, *db_, folder_.path());
        TableDataset& mine = dm_->tbl_Szerzo;
        TableDataset& theirs = second.tbl_Szerzo;
        mine.open();
        theirs.open();
        QVERIFY(mine.findKey(QStringLiteral("Arany János")));
        QVERIFY(mine.edit());
        mine.field("SZUL_EV").setString("1817");

        QVERIFY(theirs.findKey(QStringLiteral("Arany János")));
        otherDialogs.answerNo(2);
        QVERIFY(!theirs.edit());
        QVERIFY(!theirs.remove());
        QCOMPARE(otherDialogs.questions(), (QStringList{kEditQuestion, kDeleteQuestion}));
        QCOMPARE(theirs.state(), DatasetState::Browse);
        // Another row is free, and no row lock stands in anyone's way.
        QVERIFY(theirs.findKey(QStringLiteral("Ady Endre")));
        QVERIFY(theirs.edit());
        theirs.cancel();
        auto third = db_->connect();
        {
            Transaction tx(*third);
            third->exec("SELECT NEV FROM Szerzo WHERE NEV = 'Arany János' FOR UPDATE");
        }

        if (end == "store") {
            QVERIFY(mine.post());
        } else if (end == "cancel") {
            mine.cancel();
        } else if (end == "close") {
            mine.close();
        } else {
            dm_->UniConnection2.disconnect();
        }
        QVERIFY(theirs.findKey(QStringLiteral("Arany János")));
        if (end == "store") {
            // The row the second workstation shows is out of date now: told and re-read.
            QVERIFY(!theirs.edit());
            QCOMPARE(otherDialogs.said().last(),
                     (test::Said{"Figyelem:", kChanged + " ! Az adatokat újraolvassuk."}));
            QCOMPARE(theirs.field("SZUL_EV").asString(), QStringLiteral("1817"));
        }
        QVERIFY(theirs.edit());
        theirs.cancel();
        QCOMPARE(otherDialogs.said().size(), end == "store" ? 3 : 2);
        QVERIFY(otherDialogs.allAnswersUsed());
    }

    // A long key is held under a hashed lock name the server accepts.
    void longKeysAreHeld() {
        const QString title(300, QChar(0x0151));
        db_->admin().exec("INSERT INTO Konyv (CIM) VALUES (?)", {title});
        TableDataset& t = dm_->tbl_Konyv;
        t.open();
        QVERIFY(t.edit());
        const QString lock = dm_->UniConnection2.rowLockName("Konyv", title);
        QVERIFY(lock.size() <= 64);
        auto other = db_->connect();
        QVERIFY(!other->tryLock(lock));
        t.cancel();
        QVERIFY(other->tryLock(lock));
        other->releaseLock(lock);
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

    // A row another workstation changed or removed: no retry that cannot succeed. The store
    // asks whether to re-read (No keeps the typing, Yes shows the row as it is now); an edit or
    // delete says what happened and re-reads.
    void changedOrRemovedElsewhere() {
        db_->admin().exec("INSERT INTO Szerzo (NEV, SZUL_EV) VALUES ('Jókai Mór', '1825')");
        TableDataset& t = dm_->tbl_Szerzo;
        t.open();
        QVERIFY(t.edit());
        t.field("ELH_EV").setString("1904");
        auto other = db_->connect();
        other->exec("UPDATE Szerzo SET NEMZETISEG = 'magyar'");
        dialogs_->answerNo();
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->questions(), QStringList{kChangedQuestion});
        QCOMPARE(t.state(), DatasetState::Edit);
        QCOMPARE(t.field("ELH_EV").asString(), QStringLiteral("1904"));
        dialogs_->answerYes();
        QVERIFY(!t.post());
        QCOMPARE(t.state(), DatasetState::Browse);
        QCOMPARE(t.field("NEMZETISEG").asString(), QStringLiteral("magyar"));
        QVERIFY(t.field("ELH_EV").isNull());
        QCOMPARE(
            count("SELECT COUNT(*) FROM Szerzo WHERE ELH_EV IS NULL AND NEMZETISEG = 'magyar'"), 1);

        // Deleted elsewhere: the delete is reported, not done silently, and the view re-read.
        other->exec("DELETE FROM Szerzo");
        dialogs_->clear();
        QVERIFY(!t.remove());
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Figyelem:", kChanged + ", ezért nem töröltük ! Az "
                                                             "adatokat újraolvassuk."}}));
        QCOMPARE(t.recordCount(), 0);

        // Changed elsewhere before the edit: told, re-read, and the edit is not started on a
        // row the user has not seen.
        other->exec("INSERT INTO Szerzo (NEV) VALUES ('Jókai Mór')");
        t.refresh();
        QVERIFY(t.field("SZUL_EV").isNull());  // the row as the user sees it
        other->exec("UPDATE Szerzo SET SZUL_EV = '1825'");
        dialogs_->clear();
        QVERIFY(!t.edit());
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Figyelem:", kChanged + " ! Az adatokat újraolvassuk."}}));
        QCOMPARE(t.state(), DatasetState::Browse);
        QCOMPARE(t.field("SZUL_EV").asString(), QStringLiteral("1825"));
        QVERIFY(t.edit());
        t.cancel();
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

    // A value too long for its column is refused by the server and named; no lock question.
    void tooLongIsNamed() {
        TableDataset& t = dm_->tbl_Penznem;
        t.open();
        QVERIFY(t.append());
        t.field("PENZNEM").setString("TOOLONG");
        QVERIFY(!t.post());
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{"Hiba történt:",
                                                       "A(z) PENZNEM mező értéke túl hosszú "
                                                       "(legfeljebb 5 karakter fér el benne) !"}}));
        QCOMPARE(t.state(), DatasetState::Insert);
        t.cancel();
        QCOMPARE(t.recordCount(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM PENZNEM"), 0);
    }
};

QTEST_GUILESS_MAIN(ConcurrencyTest)
#include "tst_Concurrency.moc"
