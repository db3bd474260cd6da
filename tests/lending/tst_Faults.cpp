// The session ends from the server side before each statement of a lending, a return and a
// cancellation in turn: the operation is done entirely or not at all, a failure reaches the
// caller as a lost connection (or the dataset's message), and the same operation then succeeds
// on the re-opened session. A return or cancellation whose commit was done but whose answer was
// lost, with the server out of reach afterwards, is reported as of unknown outcome.
#include "LendingFixture.h"
#include "ServerProxy.h"
#include "SessionKiller.h"
#include "lending/LendingListWindow.h"
#include "lending/LendingOperations.h"
#include "lending/LendingWindows.h"
#include "lending/ReturnWindow.h"

#include <QLineEdit>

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

    // The commit reaches the server, its answer is lost and the server stays out of reach: the
    // window cannot know whether the return or cancellation was stored, and says so, asking to
    // re-read and check; the re-read that then fails too does not turn it into "not done".
    void commitAnswerLost_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("after");
        QTest::newRow("return") << Step::Return << "0 2024.05.01 10:00:00/2024.05.17 10:30:00/0";
        QTest::newRow("cancellation") << Step::Cancel << "0 2024.05.01 10:00:00//1";
    }
    void commitAnswerLost() {
        QFETCH(Step, step);
        QFETCH(QString, after);
        f.start();
        f.addBook({kTitle, {}, {}, true});
        f.addLending({kTitle});
        test::ServerProxy proxy(f.database->settings());
        db::Connection& connection = f.dm->UniConnection2;
        connection.disconnect();
        connection.setSettings(proxy.settings());
        connection.connect();
        f.open();
        TForm26& list = f.windows->lendingList();
        list.show();
        if (step == Step::Return) {
            TForm29& window = f.windows->returnWindow();
            window.show();
            window.titleSearch()->setText(kTitle);
            window.choose();
            QCOMPARE(window.chosenTitle()->text(), kTitle);
            f.dialogs->answerNo();  // no return sheet
            proxy.loseAnswerTo("COMMIT");
            QVERIFY(!window.store());
        } else {
            QVERIFY(f.dm->tbl_Kolcsonzes.locate("KONYV_CIM", kTitle));
            f.dialogs->answerYes();
            proxy.loseAnswerTo("COMMIT");
            QVERIFY(!list.cancelLending());
        }
        // After the question of the step (the return sheet, the cancellation):
        QCOMPARE(f.dialogs->said().mid(1),
                 (QList<test::Said>{
                     {QStringLiteral("Hiba történt:"),
                      QStringLiteral("Megszakadt a kapcsolat az adatbázis-szerverrel, ezért nem "
                                     "tudható, hogy az adatok kiírása megtörtént-e ! A szerver "
                                     "elérhetővé válása után olvassa újra és ellenőrizze az "
                                     "adatokat !")}}));
        QCOMPARE(state(), after);  // it was stored
        proxy.restore();
        f.windows->returnWindow().hide();
        list.hide();
        QVERIFY(f.stop());
    }
};

QTEST_MAIN(FaultsTest)
#include "tst_Faults.moc"
