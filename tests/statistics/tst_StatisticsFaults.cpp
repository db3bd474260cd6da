// The session ends from the server side before each statement of a statistics run in turn: the
// run's figures are stored all or none, the failure is reported, closing leaves no rows, and the
// next run on the re-opened session stores every figure.
#include "SessionKiller.h"
#include "StatisticsFixture.h"
#include "statistics/StatisticsRun.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::statistics;

// Repeats one statistics run, ending its database session before statement 1, then 2 and so on,
// until a round finishes without the killer firing. Each round has its own start() and stop()
// inside the loop, since one test function covers them all. After each cut the table holds all
// three figures or none, and the data module's view of it must agree.
class StatisticsFaultsTest : public QObject {
    Q_OBJECT
    test::StatisticsFixture f;

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("statistics_faults")); }
    void cleanupTestCase() { f.dropDatabase(); }

    void sessionEndsDuringTheRun() {
        const Figures figures{{1, QStringLiteral("Első"), QStringLiteral("1")},
                              {2, QStringLiteral("Második"), QStringLiteral("2")},
                              {3, QStringLiteral("Harmadik"), QStringLiteral("3")}};
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM Stat_tmp");
        int killed = 0;
        for (int nth = 1;; ++nth) {
            f.start();
            StatisticsRun run(*f.ws->dm);
            // Replaces the random draw with a fixed number, so the rounds differ only in where the
            // session ends.
            run.setDraw([](quint32) { return 4242u; });
            bool fired = false, failed = false;
            {
                // The killer lives only in this block, so it is gone before the counts and the
                // second begin(); fired() has to be read before that.
                test::SessionKiller killer(*f.database, f.ws->dm->UniConnection2, nth);
                try {
                    run.begin(figures);
                } catch (const db::DbError& e) {
                    failed = true;
                    QVERIFY2(e.isLostConnection() || e.kind() == db::DbError::Kind::Connection,
                             qPrintable(e.text()));
                }
                fired = killer.fired();
            }
            const QString at = QStringLiteral("killed before statement %1").arg(nth);
            const qint64 stored = f.count(rows);
            QVERIFY2(stored == 0 || stored == 3, qPrintable(at));
            QCOMPARE(f.ws->dm->tbl_Stat_tmp.recordCount(), int(stored));
            // A round that fired can still have stored all 3 when the cut came after the storing;
            // only rounds with nothing stored need the retry.
            if (stored == 0) {
                QVERIFY2(fired, qPrintable(at));
                QVERIFY2(failed || !f.ws->dialogs.said().isEmpty(), qPrintable(at));
                ++killed;
                // Forgets the reported failure, as stop() below accepts no message.
                f.ws->dialogs.clear();
                run.begin(figures);
                QCOMPARE(f.count(rows), 3);
                QCOMPARE(f.ws->dm->tbl_Stat_tmp.recordCount(), 3);
            }
            run.end();
            QCOMPARE(f.count(rows), 0);
            QVERIFY(f.stop());
            if (!fired) {
                qInfo("session ended before each of %d statements, %d times mid-way", nth - 1,
                      killed);
                break;
            }
            // Ends the test if the killer keeps firing, instead of looping for ever.
            QVERIFY(nth < 50);
        }
        QVERIFY(killed > 0);
    }
};

QTEST_MAIN(StatisticsFaultsTest)
#include "tst_StatisticsFaults.moc"
