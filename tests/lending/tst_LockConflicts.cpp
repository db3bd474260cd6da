// Another workstation holds a row with a locking read in its open transaction while this one
// lends, returns, cancels or stores an edited record. The user gets the retry question of the
// failing step; No leaves the data as it was, Yes after the other workstation has committed
// stores the whole operation once. A deadlock, where the server rolls this workstation's
// transaction back, is answered the same way and never leaves a part of the operation stored.
#include "LendingFixture.h"
#include "LockingWorkstation.h"
#include "lending/LendingOperations.h"
#include "lending/LendingSupport.h"

#include <QtTest>
#include <thread>

using namespace polcaro;
using namespace polcaro::lending;
using test::Book;
using test::Lent;

namespace {

const QString kTitle = QStringLiteral("Egri csillagok");
const QString kTakeAway = QStringLiteral("2024.05.01 10:00:00");
const QString kStore = QStringLiteral(
    "Adatok kiírása nem sikerült (másik felhasználó zárolta a táblát) ! Megpróbáljuk újra ?");
const QString kEdit = QStringLiteral(
    "Adatrekord nem szerkeszthető (másik felhasználó zárolta) ! Megpróbáljuk újra ?");

enum class Step { Lend, Return, Cancel, StorePerson, StoreBook };

struct Held {
    QString table, column, value;
};

}  // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Held)

class LockConflictsTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    // What the data says about the book, its lendings and the borrower.
    QString state() const {
        QStringList parts{QString::number(f.bookLent(kTitle)),
                          f.value(QStringLiteral("SELECT IFNULL(ALLAPOT, '') FROM Konyv"))
                              .toString(),
                          f.value(QStringLiteral("SELECT IFNULL(TAGS_SZAM, '') FROM KOSZ"))
                              .toString()};
        parts << f.lendingStates();
        return parts.join(QLatin1Char(' '));
    }

    void prepare(Step step) {
        f.start();
        f.addBook({kTitle, {}, {}, step == Step::Return || step == Step::Cancel});
        f.addPerson(QStringLiteral("Kiss Anna"), QStringLiteral("A1"));
        if (step == Step::Return || step == Step::Cancel) f.addLending({kTitle});
        f.open();
    }

    // Runs the step as its window does; true when it was stored.
    bool run(Step step) {
        db::TableDataset& lendings = f.dm->tbl_Kolcsonzes;
        switch (step) {
            case Step::Lend:
                return runWithRetry(f.dm->tbl_Konyv, db::FailedOperation::Post, [&] {
                    LendingRecord r;
                    r.borrowerName = QStringLiteral("Kiss Anna");
                    r.membershipNumber = QStringLiteral("A1");
                    r.title = kTitle;
                    r.takeAwayTime = QStringLiteral("2024.05.17 10:30:00");
                    return Lending(f.dm->UniConnection2).run(r) == LendOutcome::Lent;
                });
            case Step::Return:
            case Step::Cancel:
                lendings.refresh();
                if (!lendings.locate(QStringList{"KONYV_CIM", "ELVITEL_DATIDOP"},
                                     QVariantList{kTitle, kTakeAway}))
                    return false;
                return runWithRetry(f.dm->tbl_Konyv, db::FailedOperation::Edit, [&] {
                    if (step == Step::Return)
                        return Return(lendings).run(
                            {QStringLiteral("2024.05.17 11:00:00"), QStringLiteral("jó"), {}});
                    return Cancellation(lendings).run();
                });
            case Step::StorePerson:
            case Step::StoreBook: {
                db::TableDataset& t = step == Step::StorePerson ? f.dm->tbl_Kosz : f.dm->tbl_Konyv;
                t.refresh();
                if (!t.edit()) return false;
                if (step == Step::StorePerson)
                    t.field(QStringLiteral("TAGS_SZAM")).setString(QStringLiteral("A2"));
                else
                    t.field(QStringLiteral("ALLAPOT")).setString(QStringLiteral("javítva"));
                if (t.post()) return true;
                t.cancel();
                return false;
            }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_locks")); }
    void cleanupTestCase() { f.dropDatabase(); }

    void rowHeldElsewhere_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<Held>("held");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString open = QStringLiteral("1 jó A1 2024.05.01 10:00:00//0");
        const Held book{"Konyv", "CIM", kTitle};
        const Held lending{"Kolcsonzes", "KONYV_CIM", kTitle};
        QTest::newRow("lending, book held")
            << Step::Lend << book << kStore << "0 jó A1"
            << "1 jó A1 2024.05.17 10:30:00//0";
        QTest::newRow("return, book held")
            << Step::Return << book << kEdit << open
            << "0 jó A1 2024.05.01 10:00:00/2024.05.17 11:00:00/0";
        QTest::newRow("return, lending held")
            << Step::Return << lending << kEdit << open
            << "0 jó A1 2024.05.01 10:00:00/2024.05.17 11:00:00/0";
        QTest::newRow("cancellation, book held")
            << Step::Cancel << book << kEdit << open << "0 jó A1 2024.05.01 10:00:00//1";
        QTest::newRow("cancellation, lending held")
            << Step::Cancel << lending << kEdit << open << "0 jó A1 2024.05.01 10:00:00//1";
        QTest::newRow("edited person, person held")
            << Step::StorePerson << Held{"KOSZ", "NEV", "Kiss Anna"} << kStore << "0 jó A1"
            << "0 jó A2";
        QTest::newRow("edited book, book held")
            << Step::StoreBook << book << kStore << "0 jó A1"
            << "0 javítva A1";
    }

    // No: nothing stored, one question. Yes while the other workstation commits: stored once.
    void rowHeldElsewhere() {
        QFETCH(Step, step);
        QFETCH(Held, held);
        QFETCH(QString, question);
        QFETCH(QString, before);
        QFETCH(QString, after);
        for (const bool retry : {false, true}) {
            prepare(step);
            QCOMPARE(state(), before);
            test::LockingWorkstation other(*f.database);
            QVERIFY(other.lock(held.table, held.column, held.value) > 0);
            if (retry) {
                f.dialogs->setBeforeAnswer([&](const QString&) { other.release(); });
                f.dialogs->answerYes();
            } else {
                f.dialogs->answerNo();
            }
            const bool done = run(step);
            const QString at = retry ? QStringLiteral("yes") : QStringLiteral("no");
            QVERIFY2(done == retry, qPrintable(at));
            QCOMPARE(f.dialogs->texts(), QStringList{question});
            QCOMPARE(f.dialogs->said().first().caption, QStringLiteral("Figyelem:"));
            other.release();
            QCOMPARE(state(), retry ? after : before);
            f.dialogs->setBeforeAnswer({});
            QVERIFY(f.stop());
        }
    }

    // The other workstation holds the lending row and, while this one waits to edit it, asks
    // for the book row that this one holds: the server ends the wait cycle by rolling this
    // workstation's transaction back (the other has more work to lose). The user gets a retry
    // question, never the server's text; Yes does the whole return again and stores it whole.
    void deadlock_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("after");
        QTest::newRow("return") << Step::Return
                                << "0 jó A1 2024.05.01 10:00:00/2024.05.17 11:00:00/0";
        QTest::newRow("cancellation") << Step::Cancel << "0 jó A1 2024.05.01 10:00:00//1";
    }
    void deadlock() {
        QFETCH(Step, step);
        QFETCH(QString, after);
        prepare(step);
        const db::ConnectionSettings settings = f.database->settings();
        std::atomic<bool> holding{false}, go{false}, failed{false};
        std::atomic<int> otherError{0};
        // The other workstation on a thread of its own: this thread blocks in its lock wait.
        std::thread other([&] {
            db::Connection c(QStringLiteral("deadlock-other"));
            c.setSettings(settings);
            c.setLockWaitSeconds(10);
            try {
                c.connect();
                db::Transaction tx(c);
                // Work worth more than this workstation's, so the server picks this one.
                for (int i = 0; i < 20; ++i)
                    c.exec(QStringLiteral("INSERT INTO Stat_tmp (AZ) VALUES (?)"), {i});
                c.exec(QStringLiteral("SELECT 1 FROM Kolcsonzes WHERE KONYV_CIM = ? FOR UPDATE"),
                       {kTitle});
                holding = true;
                while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                c.exec(QStringLiteral("SELECT 1 FROM Konyv WHERE CIM = ? FOR UPDATE"), {kTitle});
                tx.commit();
            } catch (const db::DbError& e) {
                failed = true;
                otherError = e.serverErrorNumber();
            }
        });
        while (!holding && !failed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY(!failed);
        // The lending row's locking read (after the book's) is the step that waits for the
        // other workstation. Every write of the operation runs inside its transaction, under
        // the book's lock.
        int edits = 0, posts = 0, outside = 0;
        f.dm->UniConnection2.setBeforeStatement([&](const QString& operation) {
            if (operation == QLatin1String("edit") && ++edits == 2) go = true;
            if (operation != QLatin1String("post")) return;
            ++posts;
            QSqlQuery q(f.dm->UniConnection2.database());
            if (q.exec(QStringLiteral("SELECT @@in_transaction")) && q.next() &&
                q.value(0).toInt() == 0)
                ++outside;
        });
        QStringList asked;
        f.dialogs->setBeforeAnswer([&](const QString& q) { asked << q; });
        f.dialogs->answerYes(2);  // whichever question comes, and one more if it comes again
        bool done = false;
        try {
            done = run(step);
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(QStringLiteral("reached the caller: ") + e.text()));
        }
        f.dm->UniConnection2.setBeforeStatement({});
        other.join();
        QCOMPARE(otherError.load(), 0);
        QVERIFY(done);
        QCOMPARE(outside, 0);
        QVERIFY2(!asked.isEmpty(), "the deadlock was not answered by a question");
        for (const QString& q : asked) QVERIFY2(q == kStore || q == kEdit, qPrintable(q));
        for (const QString& m : f.dialogs->messages()) QFAIL(qPrintable(m));
        QCOMPARE(state(), after);
        f.sql(QStringLiteral("DELETE FROM Stat_tmp"));
        f.dialogs->setBeforeAnswer({});
        f.stop();  // an unused second Yes is fine
    }
};

QTEST_MAIN(LockConflictsTest)
#include "tst_LockConflicts.moc"
