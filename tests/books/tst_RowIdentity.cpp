// A stored row is found again by its identity: a book stored with empty fields is deleted,
// modified and lent at once (no re-read), with and without row identities; two workstations
// storing one typed title at the same moment store one book; and lending, return, cancellation
// and discard work on tables made beforehand in utf8mb4.
#include "BookFixture.h"
#include "books/BookStore.h"
#include "database/RowIdentity.h"
#include "discard/DiscardRun.h"
#include "lending/LendingOperations.h"

#include <QScopeGuard>
#include <QtTest>
#include <barrier>
#include <mutex>
#include <thread>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

// The tests share a pair of databases, one whose tables have row identities and one without, made
// once and picked with forIdentity(); the utf8mb4 test brings its own. Each test starts the
// fixture itself on the database it needs, so there is no init(), and cleanup() hands the database
// back.
class RowIdentityTest : public QObject {
    Q_OBJECT
    BookFixture f;
    test::IdentityDatabases databases_;

    // Lends the book tbl_Konyv stands on, so the caller must position the table first. bookId is 0
    // on tables without row identities, and the lending must then find the book without it. The
    // take-away time can be given so that a later lending of the same title can be told from an
    // earlier one.
    lending::LendOutcome lendCurrent(
        const QString& takeAway = QStringLiteral("2024.05.01 10:00:00")) {
        db::TableDataset& t = f.dm->tbl_Konyv;
        lending::LendingRecord r;
        r.borrowerName = QStringLiteral("Kiss Anna");
        r.title = t.field(QStringLiteral("CIM")).asString();
        r.takeAwayTime = takeAway;
        r.bookId = t.currentRowId();
        return lending::Lending(f.dm->UniConnection2).run(r);
    }

private Q_SLOTS:
    void initTestCase() { databases_.create(QStringLiteral("ident")); }
    void cleanup() {
        // The windows can be gone already, since the utf8mb4 test stops the fixture itself.
        if (f.windows) {
            f.windows->modifyBook().hide();
            f.windows->newBook().hide();
        }
        QVERIFY2(f.giveBack(), "a queued answer was not used");
    }
    void cleanupTestCase() { databases_.drop(); }

    // The new-book window stores a title and nothing else (null description and numbers); the
    // row is then used as the window left it. Every null column must match itself again.
    void emptyFieldsThenUsedWithoutReread_data() {
        QTest::addColumn<bool>("identity");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("books");
        // Two modes times three operations give six runs. The expected text is "CIM|ALLAPOT|KVE":
        // a modified book reads "Üres|jó|0", a lent one "Üres||1", and a deleted one leaves an
        // empty list.
        for (const bool identity : {true, false}) {
            const char* mode = identity ? "identity" : "no identity";
            QTest::addRow("%s: delete", mode) << identity << "delete" << QStringList{};
            QTest::addRow("%s: modify", mode)
                << identity << "modify" << QStringList{QStringLiteral("Üres|jó|0")};
            QTest::addRow("%s: lend", mode)
                << identity << "lend" << QStringList{QStringLiteral("Üres||1")};
        }
    }
    // In SQL, NULL = NULL is not true, so a row searched by its old column values is missed unless
    // nulls are compared specially. A title stored alone leaves such columns, which makes this the
    // hard case without row identities.
    void emptyFieldsThenUsedWithoutReread() {
        QFETCH(bool, identity);
        QFETCH(QString, operation);
        QFETCH(QStringList, books);
        f.startOn(databases_.forIdentity(identity));

        TForm24& entry = f.windows->newBook();
        entry.show();
        entry.form().setText(QStringLiteral("CIM"), QStringLiteral("Üres"));
        QVERIFY(entry.store());
        entry.hide();
        QCOMPARE(f.dialogs->messages(),
                 QStringList{QStringLiteral("Adatok tárolása megtörtént !")});
        f.dialogs->clear();
        db::TableDataset& t = f.dm->tbl_Konyv;
        // No refresh comes before this: store() itself must leave the table standing on the new
        // book, with a row id exactly when the tables have identities.
        QCOMPARE(t.field(QStringLiteral("CIM")).asString(), QStringLiteral("Üres"));
        QCOMPARE(t.currentRowId() != 0, identity);

        if (operation == QLatin1String("delete")) {
            f.dialogs->answerYes();
            QVERIFY(f.windows->bookList().deleteBook());
        } else if (operation == QLatin1String("modify")) {
            // The row is put into edit state before the modify window opens, since its store()
            // writes that edit.
            QVERIFY(t.edit());
            TForm25& w = f.windows->modifyBook();
            w.show();
            w.form().setText(QStringLiteral("ALLAPOT"), QStringLiteral("jó"));
            QVERIFY(w.store());
        } else {
            QVERIFY(lendCurrent() == lending::LendOutcome::Lent);
        }
        // COALESCE shows a KVE that was never set as 0, so the expected text does not depend on
        // whether the column is null.
        QCOMPARE(f.books(QStringLiteral("CIM, ALLAPOT, COALESCE(KVE, 0)")), books);
        for (const QString& said : f.dialogs->messages())
            QVERIFY2(!said.contains(QStringLiteral("módosította vagy törölte")), qPrintable(said));
    }

    // Two workstations store one typed title at the same moment, again and again: each time
    // exactly one book is stored and the other workstation is told the title is taken.
    void oneTitleFromTwoWorkstationsAtOnce() {
        f.startOn(databases_.forIdentity(true));
        constexpr int kRounds = 50;
        constexpr int kWorkstations = 2;
        // Both threads wait here at the start of each round, so their inserts of the same title
        // overlap as closely as possible instead of one thread running ahead.
        std::barrier start(kWorkstations);
        std::mutex making;  // the data modules number their connections as they are made
        // Sized before the threads start, and each thread writes to its own index alone, so these
        // need no lock. They are read after join().
        std::vector<std::vector<NewBookResult>> results(kWorkstations);
        std::vector<std::string> failures(kWorkstations);
        const db::ConnectionSettings settings = f.database->settings();
        const QString folder = f.folder->path();
        std::vector<std::thread> workstations;
        // The lambda takes w by value because the loop changes it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        for (int w = 0; w < kWorkstations; ++w)
            workstations.emplace_back([&, w] {
                try {
                    // Everything of a workstation lives on its own thread, as its connection
                    // must.
                    test::ScriptedDialogs dialogs;
                    Settings s;
                    s.lockWaitSeconds = 5;
                    std::unique_ptr<db::TDataModule1> dm;
                    {
                        const std::lock_guard<std::mutex> guard(making);
                        dm = std::make_unique<test::ConnectedDataModule>(dialogs, settings, folder,
                                                                         s);
                    }
                    dm->openTables();
                    BookStore store(*dm);
                    for (int round = 0; round < kRounds; ++round) {
                        const QString title = QStringLiteral("Közös cím %1").arg(round);
                        start.arrive_and_wait();
                        results[size_t(w)].push_back(
                            store.insertNewTitle(title, {title}, BookValues{}, {}));
                    }
                    // The module is also taken down under the mutex. The explicit reset() matters:
                    // left to the end of the block, dm would be destroyed after the guard had
                    // released the lock.
                    const std::lock_guard<std::mutex> guard(making);
                    dm.reset();
                } catch (const std::exception& e) {
                    failures[size_t(w)] = e.what();
                    // Leaves the barrier for good, lowering the expected count from 2 to 1;
                    // otherwise the other thread would wait forever for this one in the next
                    // round.
                    start.arrive_and_drop();
                }
            });
        for (std::thread& t : workstations) t.join();
        // Checked on the main thread and before the results are indexed: a thread that failed has
        // fewer than kRounds entries.
        for (const std::string& failure : failures) QVERIFY2(failure.empty(), failure.c_str());
        for (int round = 0; round < kRounds; ++round) {
            const NewBookResult a = results[0][size_t(round)];
            const NewBookResult b = results[1][size_t(round)];
            // The != between the two comparisons is an exclusive or: it fails when both stored the
            // title and also when neither did. The next check then makes the loser's answer
            // TitleTaken and not some other failure.
            QVERIFY2((a == NewBookResult::Stored) != (b == NewBookResult::Stored),
                     qPrintable(QStringLiteral("round %1").arg(round)));
            QVERIFY(a == NewBookResult::TitleTaken || b == NewBookResult::TitleTaken);
        }
        // Asks the database itself, not the return values: 50 rows with 50 distinct titles. One
        // title stored twice would give 51 and 50.
        QSqlQuery q = f.database->admin().exec(QStringLiteral(
            "SELECT COUNT(*), COUNT(DISTINCT CIM) FROM Konyv WHERE CIM LIKE 'Közös cím %'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), kRounds);
        QCOMPARE(q.value(1).toInt(), kRounds);
    }

    // The window's message for a title another workstation stored after this one read the
    // books (its own list does not hold it yet).
    void newBookWindowFindsTitleStoredElsewhere() {
        f.startOn(databases_.forIdentity(true));
        // The order is the point: the table is read first and the book inserted behind its back,
        // so the refusal must come from the database.
        f.dm->tbl_Konyv.refresh();
        f.insertBook({{"CIM", "Máshol tárolt"}});
        TForm24& entry = f.windows->newBook();
        entry.show();
        entry.form().setText(QStringLiteral("CIM"), QStringLiteral("Máshol tárolt"));
        QVERIFY(!entry.store());
        QCOMPARE(
            f.dialogs->messages(),
            QStringList{QStringLiteral("A megadott címmel már van felvéve könyv a rendszerbe !")});
        QCOMPARE(f.books(), QStringList{QStringLiteral("Máshol tárolt")});
    }

    // Tables a hosting panel made in utf8mb4: the whole life of a lending and the discard.
    void utf8mb4TablesMadeBeforehand() {
        test::TestDatabase utf8(QStringLiteral("ident_utf8"), true, QStringLiteral("utf8mb4"));
        f.startOn(utf8);
        // Declared after utf8 and therefore run before its destructor. The fixture is stopped
        // while the database still exists, and release() gives up the pointer without deleting,
        // because utf8 is a local object that destroys itself.
        const auto cleanupDatabase = qScopeGuard([&] {
            f.stop();
            f.database.release();
        });
        // The two titles differ in the case of the first letter alone, so a search or update that
        // ignored case could hit the wrong book; each state() check shows that the second one
        // stays untouched. Their ERTEK values, 0.0 and 5.0, separate them for the discard.
        f.insertBook({{"CIM", "Őszi ünnep"}, {"ERTEK", 0.0}, {"SVE", 0}, {"KVE", 0}});
        f.insertBook({{"CIM", "őszi ünnep"}, {"ERTEK", 5.0}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
        db::TableDataset& books = f.dm->tbl_Konyv;
        db::TableDataset& lendings = f.dm->tbl_Kolcsonzes;
        QVERIFY(books.hasRowIdentity());
        const auto state = [&] {
            return f.books(QStringLiteral("CIM, COALESCE(KVE, 0), COALESCE(SVE, 0)"));
        };

        QVERIFY(books.findKey(QStringLiteral("Őszi ünnep")));
        QVERIFY(lendCurrent() == lending::LendOutcome::Lent);
        QCOMPARE(state(), (QStringList{"Őszi ünnep|1|0", "őszi ünnep|0|0"}));

        lendings.refresh();
        QVERIFY(lendings.findKey(QStringLiteral("Őszi ünnep")));
        lending::Return ret(lendings);
        QVERIFY(ret.run({QStringLiteral("2024.05.02 10:00:00"), {}, {}}));
        QCOMPARE(state(), (QStringList{"Őszi ünnep|0|0", "őszi ünnep|0|0"}));

        // The lending and its return changed KVE in the database, so the books are read again and
        // the title found again before the next lending.
        books.refresh();
        QVERIFY(books.findKey(QStringLiteral("Őszi ünnep")));
        QVERIFY(lendCurrent(QStringLiteral("2024.05.03 10:00:00")) == lending::LendOutcome::Lent);
        lendings.refresh();
        // Found by time, not title: the first lending had the same title, but was taken away on
        // 2024.05.01.
        QVERIFY(lendings.locate(QStringLiteral("ELVITEL_DATIDOP"),
                                QStringLiteral("2024.05.03 10:00:00")));
        lending::Cancellation cancel(lendings);
        QVERIFY(cancel.run());
        QCOMPARE(state(), (QStringList{"Őszi ünnep|0|0", "őszi ünnep|0|0"}));

        // With byValue set and the other conditions left at their defaults, the book with ERTEK
        // 0.0 is discarded and the one worth 5.0 stays: count is 1 and SVE turns to 1 on the first
        // row.
        discard::DiscardConditions byValue;
        byValue.byValue = true;
        discard::DiscardRun run(*f.dm, *f.dialogs);
        const auto totals = run.run(byValue, QString());
        QVERIFY(totals);
        QCOMPARE(totals->count, 1);
        QCOMPARE(state(), (QStringList{"Őszi ünnep|0|1", "őszi ünnep|0|0"}));
        QCOMPARE(f.dialogs->messages(), QStringList());
    }
};

QTEST_MAIN(RowIdentityTest)
#include "tst_RowIdentity.moc"
