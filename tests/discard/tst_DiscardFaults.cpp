// The session ends from the server side before each statement of a discard run in turn: each
// book and its open lending are discarded together or not at all, a failure is reported, and
// the next run on the re-opened session discards what is left.
#include "DiscardFixture.h"
#include "SessionKiller.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::discard;
using test::DiscardFixture;

class DiscardFaultsTest : public QObject {
    Q_OBJECT
    DiscardFixture f;

    // Per book: title, discarded, lent, and its lending's return and discard marks.
    QStringList state() const {
        QStringList out;
        QSqlQuery q = f.database->admin().exec(QStringLiteral(
            "SELECT b.CIM, b.SVE, b.KVE, IFNULL(k.VISSZAH_DATIDOP, ''), k.SELEJTEZVE FROM Konyv b "
            "LEFT JOIN Kolcsonzes k ON k.KONYV_CIM = b.CIM ORDER BY b.CIM"));
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString());
        return out;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("discard_faults")); }
    void cleanupTestCase() { f.dropDatabase(); }

    void sessionEndsDuringTheRun() {
        DiscardConditions c;
        c.byValue = true;
        c.valueRelation = QStringLiteral("<");
        c.valueNumber = QStringLiteral("5");
        const QStringList untouched{"A|0|1||0", "B|0|1||0"};
        const QStringList discarded{"A|1|0|2024.03.15|1", "B|1|0|2024.03.15|1"};
        int killed = 0;
        for (int nth = 1;; ++nth) {
            f.start();
            for (const QString& title : {QStringLiteral("A"), QStringLiteral("B")}) {
                f.book(title, 1.0, {{"KVE", true}});
                f.lending(title, QStringLiteral("2024.01.01 10:00:00"));
            }
            f.dm->closeTables();
            f.dm->openTables();
            bool fired = false, failed = false;
            {
                test::SessionKiller killer(*f.database, f.dm->UniConnection2, nth);
                try {
                    f.windows->discard().discardRun().run(c, {});
                } catch (const db::DbError& e) {
                    failed = true;
                    QVERIFY2(e.isLostConnection() || e.kind() == db::DbError::Kind::Connection,
                             qPrintable(e.text()));
                }
                fired = killer.fired();
            }
            const QString at = QStringLiteral("killed before statement %1").arg(nth);
            // Each book is either untouched or discarded with its lending.
            const QStringList now = state();
            for (int i = 0; i < 2; ++i)
                QVERIFY2(now.value(i) == untouched[i] || now.value(i) == discarded[i],
                         qPrintable(at + QStringLiteral(": ") + now.join(QLatin1Char(' '))));
            if (now != discarded) {
                QVERIFY2(fired, qPrintable(at));
                QVERIFY2(failed || !f.dialogs->said().isEmpty(), qPrintable(at));
                ++killed;
                f.dialogs->clear();
                f.windows->discard().discardRun().run(c, {});
                QVERIFY2(state() == discarded, qPrintable(at));
            }
            QVERIFY(f.stop());
            if (!fired) {
                qInfo("session ended before each of %d statements, %d times mid-way", nth - 1,
                      killed);
                break;
            }
            QVERIFY(nth < 80);
        }
        QVERIFY(killed > 0);
    }
};

QTEST_MAIN(DiscardFaultsTest)
#include "tst_DiscardFaults.moc"
