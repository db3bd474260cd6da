// The session ends from the server side before each statement of storing several copies of a
// new book in turn: every copy is stored or none, the failure is reported, and the same store
// then succeeds on the re-opened session.
#include "BookFixture.h"
#include "SessionKiller.h"
#include "books/BookStore.h"

#include <QtTest>

using namespace polcaro;

// Counts statements upwards until a store runs to its end without being hit, so the number of
// statements a store makes is found by running it and is not written down here. A statement added
// to the store is covered without a change, as long as the total stays below the limit of the
// loop.
class StoreFaultsTest : public QObject {
    Q_OBJECT
    test::BookFixture f;

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("book_store_faults")); }
    void cleanupTestCase() { f.dropDatabase(); }

    void sessionEndsBetweenTheCopies() {
        const QStringList copies = {QStringLiteral("Abigél"), QStringLiteral("Abigél"),
                                    QStringLiteral("Abigél")};
        books::BookValues values;
        values.columns = {{QStringLiteral("SZERZO"), QStringLiteral("Szabó Magda")}};
        int killed = 0;
        for (int nth = 1;; ++nth) {
            f.start();
            // done is true only when insertBooks returned true, fired when the killer struck, lost
            // when the failure came as an exception. They stand outside the inner block because
            // they are judged after the killer is gone.
            bool done = false, fired = false, lost = false;
            {
                // The block bounds the killer's life: it is destroyed before the rows are read
                // back and the store is repeated.
                test::SessionKiller killer(*f.database, f.dm->UniConnection2, nth);
                try {
                    done = books::BookStore(*f.dm).insertBooks(copies, values, {});
                } catch (const db::DbError& e) {
                    lost = e.isLostConnection() || e.kind() == db::DbError::Kind::Connection;
                    QVERIFY2(lost, qPrintable(e.text()));
                }
                fired = killer.fired();
            }
            const QString at = QStringLiteral("killed before statement %1").arg(nth);
            const QStringList stored = f.books(QStringLiteral("CIM, SZERZO"));
            // A store that was hit and still succeeded is accepted too, but then all three copies
            // must be there. Without success, none may be.
            if (done) {
                QVERIFY2(stored.size() == 3, qPrintable(at));
            } else {
                QVERIFY2(fired, qPrintable(at));
                QVERIFY2(stored.isEmpty(),
                         qPrintable(at + QStringLiteral(": ") + stored.join(QLatin1Char(','))));
                // The failure may reach the user in two ways, as a lost-connection exception or as
                // a message in a dialog. One of them is enough, silence is not.
                QVERIFY2(lost || !f.dialogs->said().isEmpty(), qPrintable(at));
                ++killed;
                f.dialogs->clear();
                QVERIFY2(books::BookStore(*f.dm).insertBooks(copies, values, {}), qPrintable(at));
                QCOMPARE(f.books(QStringLiteral("CIM, SZERZO")),
                         QStringList(3, QStringLiteral("Abigél|Szabó Magda")));
            }
            // Holds on both paths: the three rows come from the first store or from the repeated
            // one.
            QCOMPARE(f.dm->tbl_Konyv.recordCount(), 3);
            QVERIFY(f.stop());
            if (!fired) {
                // The last round hit nothing, so it is not counted: if rounds 1 to 7 fired and
                // round 8 did not, 7 is printed.
                qInfo("session ended before each of %d statements, %d times mid-way", nth - 1,
                      killed);
                break;
            }
            // Keeps the endless loop from running on if the killer should fire in every round.
            QVERIFY(nth < 50);
        }
        QVERIFY(killed > 0);
    }
};

QTEST_MAIN(StoreFaultsTest)
#include "tst_StoreFaults.moc"
