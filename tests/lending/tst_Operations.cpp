// The lending operations without a window: the columns each step sets, the book's lent flag
// following the open lendings, one transaction per step, and two workstations lending the same
// book at the same moment.
#include "LendingFixture.h"
#include "lending/LendingOperations.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace polcaro;
using namespace polcaro::lending;
using test::Book;
using test::Lent;

namespace {

LendingRecord record(const QString& title) {
    LendingRecord r;
    r.borrowerName = QStringLiteral("Kiss Anna");
    r.membershipNumber = QStringLiteral("A0000000001");
    r.title = title;
    r.author = QStringLiteral("Jókai Mór");
    r.isbn = QStringLiteral("963-11-1111-1");
    r.takeAwayTime = QStringLiteral(" 2024.05.17 10:30:00");
    r.condition = QStringLiteral("kissé kopott");
    r.notes = QStringLiteral("első sor\nmásodik sor");
    return r;
}

}  // namespace

class OperationsTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    // Makes every later write of a book row fail, as a failing statement half-way would.
    void refuseBookWrites() {
        f.sql(
            QStringLiteral("CREATE TRIGGER konyv_refused BEFORE UPDATE ON Konyv FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nem írható'"));
    }
    db::TableDataset& lendingsAt(const QString& title, const QString& takeAway) {
        db::TableDataset& t = f.dm->tbl_Kolcsonzes;
        t.refresh();
        [&] {
            QVERIFY(t.locate(QStringList{"KONYV_CIM", "ELVITEL_DATIDOP"},
                             QVariantList{title, takeAway}));
        }();
        return t;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_ops")); }
    void init() {
        f.start();
        f.sql(QStringLiteral("DROP TRIGGER IF EXISTS konyv_refused"));
    }
    void cleanup() {
        f.sql(QStringLiteral("DROP TRIGGER IF EXISTS konyv_refused"));
        QVERIFY2(f.stop(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // A lending writes exactly the columns of a new lending and marks the book.
    void lendingWritesTheNewRow() {
        f.addBook({QStringLiteral("Egri csillagok")});
        QCOMPARE(Lending(f.dm->UniConnection2).run(record(QStringLiteral("Egri csillagok"))),
                 LendOutcome::Lent);
        QSqlQuery q = f.sql(QStringLiteral(
            "SELECT KINEK_NEV, KINEK_TAGS_SZAM, KONYV_CIM, KONYV_SZERZO, KONYV_ISBN, "
            "ELVITEL_DATIDOP, ELVITEL_ALLAPOT, VISSZAH_DATIDOP, VISSZAH_ALLAPOT, EGYEB, "
            "SELEJTEZVE, STORNVA, SELEJTEZVE_DAT IS NULL FROM Kolcsonzes"));
        QVERIFY(q.next());
        QStringList got;
        for (int i = 0; i < 13; ++i) got << q.value(i).toString();
        QCOMPARE(got, (QStringList{"Kiss Anna", "A0000000001", "Egri csillagok", "Jókai Mór",
                                   "963-11-1111-1", " 2024.05.17 10:30:00", "kissé kopott", "", "",
                                   "első sor\nmásodik sor", "0", "0", "1"}));
        QVERIFY(!q.next());
        QVERIFY(f.bookLent(QStringLiteral("Egri csillagok")));
    }

    // Refusals write nothing.
    void lendingRefusals() {
        f.addBook({QStringLiteral("Kint van"), {}, {}, true});
        Lending lending(f.dm->UniConnection2);
        QCOMPARE(lending.run(record(QStringLiteral("Kint van"))), LendOutcome::AlreadyLent);
        QCOMPARE(lending.run(record(QStringLiteral("Nincs ilyen"))), LendOutcome::BookMissing);
        // The title is exact, letter case included.
        QCOMPARE(lending.run(record(QStringLiteral("kint van"))), LendOutcome::BookMissing);
        QCOMPARE(f.lendingRows(), 0);
    }

    // The lending row and the flag are one: a failing flag write leaves no lending behind, and
    // a text the database cannot hold writes nothing.
    void lendingIsOneTransaction() {
        f.addBook({QStringLiteral("A kőszívű ember fiai")});
        refuseBookWrites();
        Lending lending(f.dm->UniConnection2);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 lending.run(record(QStringLiteral("A kőszívű ember fiai"))));
        QCOMPARE(f.lendingRows(), 0);
        f.sql(QStringLiteral("DROP TRIGGER konyv_refused"));
        LendingRecord euro = record(QStringLiteral("A kőszívű ember fiai"));
        euro.notes = QStringLiteral("ára 5 €");
        try {
            lending.run(euro);
            QFAIL("the euro sign was stored");
        } catch (const db::DbError& e) {
            QCOMPARE(e.kind(), db::DbError::Kind::Unrepresentable);
            QCOMPARE(e.column, QStringLiteral("EGYEB"));
        }
        QCOMPARE(f.lendingRows(), 0);
        QVERIFY(!f.bookLent(QStringLiteral("A kőszívű ember fiai")));
    }

    // Two workstations lend the same book at the same moment: both reach the book while a third
    // holds it, then race; exactly one lending is made and the other is refused.
    void twoWorkstationsLendOneBook() {
        f.addBook({QStringLiteral("Az ember tragédiája")});
        auto holder = f.database->connect(10);
        auto held = std::make_unique<db::Transaction>(*holder);
        holder->exec(
            QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = 'Az ember tragédiája' FOR UPDATE"));

        std::atomic<int> lent{0}, refused{0}, failed{0};
        // Each workstation has its own connection, made and used in its own thread.
        const auto workstation = [&](int n) {
            db::Connection c(QStringLiteral("workstation-%1").arg(n));
            c.setSettings(f.database->settings());
            c.setLockWaitSeconds(120);
            try {
                c.connect();
                const LendOutcome o = Lending(c).run(record(QStringLiteral("Az ember tragédiája")));
                (o == LendOutcome::Lent ? lent : refused)++;
            } catch (const db::DbError&) {
                failed++;
            }
            c.disconnect();
        };
        std::thread one(workstation, 1), two(workstation, 2);
        // Both wait for the book's lock before the holder lets it go. A loaded machine may take
        // seconds to connect both, so the wait ends on the count, with a generous bound.
        int waiting = 0;
        for (QDeadlineTimer bound(60000); waiting < 2 && !bound.hasExpired();) {
            QTest::qWait(25);
            // Only this test's database: other tests on the server wait for locks too.
            waiting = f.count(QStringLiteral(
                "SELECT COUNT(*) FROM information_schema.INNODB_TRX t "
                "JOIN information_schema.PROCESSLIST p ON p.ID = t.trx_mysql_thread_id "
                "WHERE t.trx_state = 'LOCK WAIT' AND p.DB = DATABASE()"));
        }
        held->commit();
        one.join();
        two.join();
        QCOMPARE(waiting, 2);
        QCOMPARE(failed.load(), 0);
        QCOMPARE(lent.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(f.lendingRows(), 1);
        QVERIFY(f.bookLent(QStringLiteral("Az ember tragédiája")));
    }

    // The flag after a return or a cancellation follows the open lendings of the title.
    void flagFollowsOpenLendings_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("otherReturned");  // null: no other lending of the title
        QTest::addColumn<bool>("otherCancelled");
        QTest::addColumn<bool>("bookLent");
        QTest::addColumn<bool>("lentAfter");
        const QString open = QStringLiteral("");
        const QString back = QStringLiteral("2024.05.10 12:00:00");
        QTest::newRow("return the only open lending")
            << false << QString() << false << true << false;
        QTest::newRow("return, another open one") << false << open << false << true << true;
        QTest::newRow("return, a cancelled other") << false << open << true << true << false;
        QTest::newRow("return, book already not lent")
            << false << QString() << false << false << false;
        QTest::newRow("cancel the only open lending")
            << true << QString() << false << true << false;
        QTest::newRow("cancel, a returned other") << true << back << false << true << false;
        QTest::newRow("cancel, another open one") << true << open << false << true << true;
    }
    void flagFollowsOpenLendings() {
        QFETCH(bool, cancel);
        QFETCH(QString, otherReturned);
        QFETCH(bool, otherCancelled);
        QFETCH(bool, bookLent);
        QFETCH(bool, lentAfter);
        const QString title = QStringLiteral("Légy jó mindhalálig");
        f.addBook({title, {}, {}, bookLent});
        f.addLending({title, {}, {}, QStringLiteral("2024.05.01 10:00:00")});
        if (!otherReturned.isNull())
            f.addLending({title, QStringLiteral("Nagy Béla"), QStringLiteral("B1"),
                          QStringLiteral("2024.04.01 09:00:00"), otherReturned, otherCancelled});
        f.open();
        db::TableDataset& t = lendingsAt(title, QStringLiteral("2024.05.01 10:00:00"));
        if (cancel)
            QVERIFY(Cancellation(t).run());
        else
            QVERIFY(Return(t).run({QStringLiteral("2024.05.17 11:00:00"), QStringLiteral("jó"),
                                   QStringLiteral("rendben")}));
        QCOMPARE(f.bookLent(title), lentAfter);
        QCOMPARE(t.isEditing(), false);
    }

    // Cancelling the older, returned lending of a book that is out again on a newer lending
    // keeps the book lent.
    void cancellingAnOlderLendingKeepsTheBookOut() {
        const QString title = QStringLiteral("Pál utcai fiúk");
        f.addBook({title, {}, {}, true});
        f.addLending({title,
                      {},
                      {},
                      QStringLiteral("2024.03.01 10:00:00"),
                      QStringLiteral("2024.03.20 10:00:00")});
        f.addLending({title, QStringLiteral("Nagy Béla"), QStringLiteral("B1"),
                      QStringLiteral("2024.05.01 10:00:00")});
        f.open();
        QVERIFY(Cancellation(lendingsAt(title, QStringLiteral("2024.03.01 10:00:00"))).run());
        QVERIFY(f.bookLent(title));
        QCOMPARE(f.count("SELECT STORNVA FROM Kolcsonzes WHERE ELVITEL_DATIDOP LIKE '2024.03%'"),
                 1);
    }

    // The columns of a return and of a cancellation; everything else is kept.
    void returnAndCancellationColumns() {
        f.addBook({QStringLiteral("Tüskevár"), {}, {}, true});
        f.addBook({QStringLiteral("Kincskereső kisködmön"), {}, {}, true});
        f.addLending({QStringLiteral("Tüskevár")});
        f.addLending({QStringLiteral("Kincskereső kisködmön")});
        f.open();
        const QString columns = QStringLiteral(
            "CONCAT_WS('|', KINEK_NEV, KINEK_TAGS_SZAM, KONYV_CIM, ELVITEL_DATIDOP, "
            "ELVITEL_ALLAPOT, IFNULL(VISSZAH_DATIDOP, ''), VISSZAH_ALLAPOT, EGYEB, SELEJTEZVE, "
            "IFNULL(SELEJTEZVE_DAT, '-'), STORNVA)");
        QVERIFY(
            Return(lendingsAt(QStringLiteral("Tüskevár"), QStringLiteral("2024.05.01 10:00:00")))
                .run({QStringLiteral("2024.05.17 11:00:00"), QStringLiteral("szakadt"),
                      QStringLiteral("új megjegyzés")}));
        QCOMPARE(f.value("SELECT " + columns + " FROM Kolcsonzes WHERE KONYV_CIM = 'Tüskevár'")
                     .toString(),
                 QStringLiteral("Kiss Anna|A0000000001|Tüskevár|2024.05.01 10:00:00|jó|"
                                "2024.05.17 11:00:00|szakadt|új megjegyzés|0|-|0"));
        QVERIFY(Cancellation(lendingsAt(QStringLiteral("Kincskereső kisködmön"),
                                        QStringLiteral("2024.05.01 10:00:00")))
                    .run());
        QCOMPARE(f.value("SELECT " + columns +
                         " FROM Kolcsonzes WHERE KONYV_CIM = 'Kincskereső kisködmön'")
                     .toString(),
                 QStringLiteral("Kiss Anna|A0000000001|Kincskereső kisködmön|2024.05.01 "
                                "10:00:00|jó|||megjegyzés|0|-|1"));
    }

    // A return or a cancellation whose flag write fails leaves the lending as it was, and the
    // dataset shows what the server holds; a book already not lent is not written at all.
    void returnAndCancellationAreOneTransaction() {
        const QString title = QStringLiteral("Abigél");
        f.addBook({title, {}, {}, true});
        f.addLending({title});
        f.open();
        refuseBookWrites();
        db::TableDataset& t = lendingsAt(title, QStringLiteral("2024.05.01 10:00:00"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 Return(t).run({QStringLiteral("2024.05.17 11:00:00"), {}, {}}));
        QVERIFY_THROWS_EXCEPTION(db::DbError, Cancellation(t).run());
        QCOMPARE(
            f.count("SELECT COUNT(*) FROM Kolcsonzes WHERE IFNULL(VISSZAH_DATIDOP, '') = '' AND "
                    "STORNVA = 0"),
            1);
        QCOMPARE(t.isEditing(), false);
        QCOMPARE(t.field("VISSZAH_DATIDOP").asString(), QString());
        QCOMPARE(t.field("STORNVA").asBoolean(), false);
        // The flag is already false: the lending closes without writing the book.
        f.sql(QStringLiteral("DROP TRIGGER konyv_refused"));
        f.sql(QStringLiteral("UPDATE Konyv SET KVE = 0"));
        refuseBookWrites();
        QVERIFY(Return(lendingsAt(title, QStringLiteral("2024.05.01 10:00:00")))
                    .run({QStringLiteral("2024.05.17 11:00:00"), {}, {}}));
        QCOMPARE(f.count("SELECT COUNT(*) FROM Kolcsonzes WHERE IFNULL(VISSZAH_DATIDOP, '') = ''"),
                 0);
    }

    // The lending of a deleted book is still cancelled.
    void cancellingTheLendingOfADeletedBook() {
        f.addLending({QStringLiteral("Elveszett könyv")});
        f.addBook({QStringLiteral("Másik könyv"), {}, {}, true});
        f.open();
        QVERIFY(Cancellation(lendingsAt(QStringLiteral("Elveszett könyv"),
                                        QStringLiteral("2024.05.01 10:00:00")))
                    .run());
        QCOMPARE(f.count("SELECT STORNVA FROM Kolcsonzes"), 1);
        QVERIFY(f.bookLent(QStringLiteral("Másik könyv")));
    }
};

QTEST_MAIN(OperationsTest)
#include "tst_Operations.moc"
