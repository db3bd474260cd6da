// The loan limit: a lending that would give the borrower more open lendings than the limit is
// refused, on the server and inside the lending's transaction, so two workstations lending to
// one borrower at once never pass it; the lending window names the limit in its refusal.
#include "../lending/LendingFixture.h"
#include "lending/Circulation.h"
#include "lending/LendingOperations.h"
#include "lending/LendingWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace polcaro;
using namespace polcaro::lending;

namespace {

const QString kBorrower = QStringLiteral("Kiss Anna");

LendingRecord record(const QString& title) {
    LendingRecord r;
    r.borrowerName = kBorrower;
    r.membershipNumber = QStringLiteral("A0000000001");
    r.title = title;
    r.takeAwayTime = QStringLiteral("2024.05.17 10:30:00");
    return r;
}

// One workstation on its own connection and thread, lending `titles` one after the other once
// `go` is set; counts its outcomes.
struct Workstation {
    std::atomic<int> lent{0}, refused{0}, failed{0};
    std::thread thread;

    void start(const db::ConnectionSettings& settings, const QString& name, QStringList titles,
               const std::atomic<bool>& go) {
        thread = std::thread([this, settings, name, titles, &go] {
            db::Connection c(name);
            c.setSettings(settings);
            c.setLockWaitSeconds(20);
            c.connect();
            while (!go) std::this_thread::yield();
            for (const QString& t : titles) {
                try {
                    const LendOutcome o = Lending(c).run(record(t));
                    (o == LendOutcome::Lent           ? lent
                     : o == LendOutcome::LimitReached ? refused
                                                      : failed)++;
                } catch (const db::DbError&) {
                    failed++;
                }
            }
        });
    }
};

}  // namespace

class LoanLimitTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    void setLimit(std::optional<int> limit) const {
        CirculationSettings s = readCirculationSettings(f.database->admin());
        s.loanLimit = limit;
        writeCirculationSettings(f.database->admin(), s);
    }
    int openLendings() const { return openLendingCount(f.database->admin(), kBorrower); }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("loan_limit")); }
    void init() {
        f.start();
        f.addPerson(kBorrower, QStringLiteral("A0000000001"), QStringLiteral("2030.01.01"));
        for (int i = 1; i <= 8; ++i) f.addBook({QStringLiteral("Könyv %1").arg(i)});
    }
    void cleanup() { QVERIFY2(f.stop(), "an answer queued by the test was not asked for"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // Only open lendings count: returned, cancelled and discarded ones do not, and another
    // borrower's never.
    void whatCounts_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("open");  // open lendings of the borrower before
        QTest::addColumn<bool>("lends");
        QTest::newRow("no limit") << 0 << 5 << true;
        QTest::newRow("below") << 3 << 2 << true;
        QTest::newRow("at the limit") << 3 << 3 << false;
        QTest::newRow("above (limit lowered)") << 2 << 3 << false;
        QTest::newRow("limit one, none out") << 1 << 0 << true;
    }
    void whatCounts() {
        QFETCH(int, limit);
        QFETCH(int, open);
        QFETCH(bool, lends);
        for (int i = 0; i < open; ++i) f.addLending({QStringLiteral("Kint %1").arg(i), kBorrower});
        f.addLending({QStringLiteral("Visszahozott"),
                      kBorrower,
                      {},
                      "2024.01.01 10:00:00",
                      "2024.01.05 10:00:00"});
        f.addLending(
            {QStringLiteral("Sztornózott"), kBorrower, {}, "2024.01.01 10:00:00", {}, true});
        f.addLending(
            {QStringLiteral("Selejtezett"), kBorrower, {}, "2024.01.01 10:00:00", {}, false, true});
        f.addLending({QStringLiteral("Másé"), QStringLiteral("Nagy Béla")});
        f.addLending({QStringLiteral("Kisbetűs"), QStringLiteral("kiss anna")});
        setLimit(limit > 0 ? std::optional<int>(limit) : std::nullopt);
        const LendOutcome o = Lending(f.dm->UniConnection2).run(record(QStringLiteral("Könyv 1")));
        QCOMPARE(o, lends ? LendOutcome::Lent : LendOutcome::LimitReached);
        QCOMPARE(f.bookLent(QStringLiteral("Könyv 1")), lends);
        QCOMPARE(openLendings(), open + (lends ? 1 : 0));
    }

    // Two workstations lend four books each to one borrower at the same moment: exactly the
    // limit is lent, the rest refused, never more.
    void twoWorkstationsAtOnce() {
        setLimit(3);
        // Both start while a third session holds the borrower's row, so both reach the limit
        // check together when it lets go.
        db::Connection& admin = f.database->admin();
        std::atomic<bool> go{false};
        Workstation a, b;
        a.start(f.database->settings(), QStringLiteral("ws_a"),
                {"Könyv 1", "Könyv 2", "Könyv 3", "Könyv 4"}, go);
        b.start(f.database->settings(), QStringLiteral("ws_b"),
                {"Könyv 5", "Könyv 6", "Könyv 7", "Könyv 8"}, go);
        {
            db::Transaction hold(admin);
            admin.exec(QStringLiteral("SELECT 1 FROM KOSZ WHERE NEV = ? FOR UPDATE"), {kBorrower});
            go = true;
            QThread::msleep(300);
            hold.commit();
        }
        a.thread.join();
        b.thread.join();
        QCOMPARE(a.failed + b.failed, 0);
        QCOMPARE(a.lent + b.lent, 3);
        QCOMPARE(a.refused + b.refused, 5);
        QCOMPARE(openLendings(), 3);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Konyv WHERE KVE = 1")), 3);
    }

    // The lending window refuses with a message that names the limit and keeps the input.
    void windowNamesTheLimit() {
        setLimit(1);
        f.addLending({QStringLiteral("Kint"), kBorrower});
        f.open();
        f.windows->lendingList().show();
        TForm27& w = f.windows->lendingWindow();
        w.show();
        w.titleSearch()->setText(QStringLiteral("Könyv 2"));
        w.choose();
        w.borrower()->setEditText(kBorrower + QStringLiteral(" - A0000000001"));
        w.membershipNumber()->setText(QStringLiteral("A0000000001"));
        f.dialogs->answerNo();
        QVERIFY(!w.store());
        QCOMPARE(f.dialogs->messages().last(),
                 QStringLiteral("A kölcsönző személynél már 1 kölcsönzött könyv van, ennyi a "
                                "kölcsönzési korlát: több könyvet nem kölcsönözhet !"));
        QCOMPARE(w.chosenTitle()->text(), QStringLiteral("Könyv 2"));
        QVERIFY(!f.bookLent(QStringLiteral("Könyv 2")));
        w.hide();
        f.windows->lendingList().hide();
    }
};

QTEST_MAIN(LoanLimitTest)
#include "tst_LoanLimit.moc"
