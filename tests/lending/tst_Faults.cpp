// The session ends from the server side before each statement of a lending, a return and a
// cancellation in turn: the operation is done entirely or not at all, a failure reaches the
// caller as a lost connection (or the dataset's message), and the same operation then succeeds
// on the re-opened session.
#include "LendingFixture.h"
#include "SessionKiller.h"
#include "lending/LendingOperations.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;
using test::Book;
using test::Lent;

namespace {

const QString kTitle = QStringLiteral("Egri csillagok");
const QString kTakeAway = QStringLiteral("2024.05.01 10:00:00");

enum class Step { Lend, Return, Cancel };

}  // namespace

Q_DECLARE_METATYPE(Step)

class FaultsTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    // What the data says about the book and its lendings.
    QString state() const {
        QStringList parts{QString::number(f.bookLent(kTitle))};
        parts << f.lendingStates();
        return parts.join(QLatin1Char(' '));
    }

    // Runs the step on the data module's connection; true when it reported success.
    bool run(Step step) {
        db::TableDataset& t = f.dm->tbl_Kolcsonzes;
        if (step == Step::Lend) {
            LendingRecord r;
            r.borrowerName = QStringLiteral("Kiss Anna");
            r.membershipNumber = QStringLiteral("A1");
            r.title = kTitle;
            r.takeAwayTime = QStringLiteral("2024.05.17 10:30:00");
            return Lending(f.dm->UniConnection2).run(r) == LendOutcome::Lent;
        }
        t.refresh();
        if (!t.locate(QStringList{"KONYV_CIM", "ELVITEL_DATIDOP"}, QVariantList{kTitle, kTakeAway}))
            return false;
        if (step == Step::Return)
            return Return(t).run({QStringLiteral("2024.05.17 11:00:00"), QStringLiteral("jó"), {}});
        return Cancellation(t).run();
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_faults")); }
    void cleanupTestCase() { f.dropDatabase(); }

    void sessionEndsInTheMiddle_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("lending") << Step::Lend << "0"
                                 << "1 2024.05.17 10:30:00//0";
        QTest::newRow("return") << Step::Return << "1 2024.05.01 10:00:00//0"
                                << "0 2024.05.01 10:00:00/2024.05.17 11:00:00/0";
        QTest::newRow("cancellation") << Step::Cancel << "1 2024.05.01 10:00:00//0"
                                      << "0 2024.05.01 10:00:00//1";
    }
    void sessionEndsInTheMiddle() {
        QFETCH(Step, step);
        QFETCH(QString, before);
        QFETCH(QString, after);
        int killed = 0;
        for (int nth = 1;; ++nth) {
            f.start();
            f.addBook({kTitle, {}, {}, step != Step::Lend});
            if (step != Step::Lend) f.addLending({kTitle});
            f.open();
            QCOMPARE(state(), before);
            bool done = false, fired = false, lost = false;
            {
                test::SessionKiller killer(*f.database, f.dm->UniConnection2, nth);
                try {
                    done = run(step);
                } catch (const db::DbError& e) {
                    lost = e.isLostConnection() || e.kind() == db::DbError::Kind::Connection;
                    QVERIFY2(lost, qPrintable(e.text()));
                }
                fired = killer.fired();
            }
            const QString at = QStringLiteral("killed before statement %1").arg(nth);
            if (done) {
                QVERIFY2(state() == after, qPrintable(at + QStringLiteral(": ") + state()));
                QVERIFY2(f.dialogs->said().isEmpty(), qPrintable(at));
            } else {
                // Nothing half-written, and the caller was told.
                QVERIFY2(fired, qPrintable(at));
                QVERIFY2(state() == before, qPrintable(at + QStringLiteral(": ") + state()));
                QVERIFY2(lost || !f.dialogs->said().isEmpty(), qPrintable(at));
                ++killed;
                // The next try works on the re-opened session.
                f.dialogs->clear();
                QVERIFY2(run(step), qPrintable(at));
                QVERIFY2(state() == after, qPrintable(at + QStringLiteral(": ") + state()));
            }
            QVERIFY(f.stop());
            if (!fired) {
                qInfo("session ended before each of %d statements, %d times mid-way", nth - 1,
                      killed);
                break;
            }
            QVERIFY(nth < 50);
        }
        QVERIFY(killed > 0);
    }
};

QTEST_MAIN(FaultsTest)
#include "tst_Faults.moc"
