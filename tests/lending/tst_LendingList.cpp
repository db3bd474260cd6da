// The lending list: the three views and their toggles, the searches, the guards of the lending
// and return windows, and the cancellation with its checks.
#include "LendingFixture.h"
#include "ui/DatasetGrid.h"
#include "ui/RecordCountDisplay.h"

#include <QTimer>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;
using test::Book;
using test::Lent;

namespace {
const QString kNormalShown =
    QStringLiteral("Nem sztornózott és nem selejtezett kölcsönzések megjelenítve !");
const QString kCancelledShown = QStringLiteral("Sztornózott kölcsönzések megjelenítve !");
const QString kDiscardedShown = QStringLiteral("Selejtezett kölcsönzések megjelenítve !");
const QString kNoLending = QStringLiteral("Nincs tárolt kölcsönzés adatrekord !");
}  // namespace

class LendingListTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    TForm26& list() { return f.windows->lendingList(); }
    QStringList shownTitles() const {
        QStringList titles;
        for (int r = 0; r < f.dm->tbl_Kolcsonzes.recordCount(); ++r)
            titles << f.dm->tbl_Kolcsonzes.valueAt(r, "KONYV_CIM").toString();
        return titles;
    }
    // One lending in each state, and one both cancelled and discarded.
    void addEveryState() {
        f.addBook({QStringLiteral("Nyitott"), {}, {}, true});
        f.addLending({QStringLiteral("Nyitott")});
        f.addLending({QStringLiteral("Visszahozott"),
                      {},
                      {},
                      QStringLiteral("2024.04.01 10:00:00"),
                      QStringLiteral("2024.04.09 10:00:00")});
        f.addLending({QStringLiteral("Sztornózott"),
                      {},
                      {},
                      QStringLiteral("2024.04.02 10:00:00"),
                      {},
                      true});
        f.addLending({QStringLiteral("Selejtezett"),
                      {},
                      {},
                      QStringLiteral("2024.04.03 10:00:00"),
                      QStringLiteral("2024.04.20"),
                      false,
                      true});
        f.addLending({QStringLiteral("Mindkettő"),
                      {},
                      {},
                      QStringLiteral("2024.04.04 10:00:00"),
                      {},
                      true,
                      true});
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_list")); }
    void init() { f.start(); }
    void cleanup() {
        list().hide();
        QVERIFY2(f.stop(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // The views, the toggles with their messages and the counter; a lending both cancelled and
    // discarded is in none of them. Closing restores the saved filter.
    void views() {
        addEveryState();
        f.open();
        f.dm->tbl_Kolcsonzes.restoreFilterState({QStringLiteral("KINEK_NEV = 'x'"), false});
        list().show();
        QCOMPARE(shownTitles(), (QStringList{"Nyitott", "Visszahozott"}));
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("2"));
        list().toggleCancelled();
        QCOMPARE(shownTitles(), QStringList{"Sztornózott"});
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("1"));
        list().toggleCancelled();
        QCOMPARE(shownTitles(), (QStringList{"Nyitott", "Visszahozott"}));
        list().toggleDiscarded();
        QCOMPARE(shownTitles(), QStringList{"Selejtezett"});
        list().toggleCancelled();  // the other toggle switches straight to its view
        QCOMPARE(shownTitles(), QStringList{"Sztornózott"});
        list().toggleCancelled();
        list().toggleDiscarded();
        list().toggleDiscarded();
        QCOMPARE(f.dialogs->messages(),
                 (QStringList{kCancelledShown, kNormalShown, kDiscardedShown, kCancelledShown,
                              kNormalShown, kDiscardedShown, kNormalShown}));
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("2"));
        list().hide();
        QCOMPARE(f.dm->tbl_Kolcsonzes.filter(), QStringLiteral("KINEK_NEV = 'x'"));
        QVERIFY(!f.dm->tbl_Kolcsonzes.isFiltered());
        QCOMPARE(f.dm->tbl_Kolcsonzes.recordCount(), 5);
    }

    // The checks of "Sztornózás" by view, before the question.
    void cancellationRefused_data() {
        QTest::addColumn<int>("toggle");  // 0 none, 1 "Sz", 2 "S"
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << 1 << "A kölcsönzés már sztornózva lett korábban !";
        QTest::newRow("discarded") << 2 << "A kölcsönzés már selejtezve lett korábban !";
    }
    void cancellationRefused() {
        QFETCH(int, toggle);
        QFETCH(QString, message);
        addEveryState();
        f.open();
        list().show();
        if (toggle == 1) list().toggleCancelled();
        if (toggle == 2) list().toggleDiscarded();
        f.dialogs->clear();
        QVERIFY(!list().cancelLending());
        QCOMPARE(f.dialogs->messages(), QStringList{message});
        QCOMPARE(f.count("SELECT COUNT(*) FROM Kolcsonzes WHERE STORNVA = 1"), 2);
    }

    // An empty view: "Sztornózás" and "Visszavétel" have nothing to work on; without a book
    // neither window opens.
    void emptyGuards() {
        f.addLending({QStringLiteral("Sztornózott"), {}, {}, {}, {}, true});
        f.open();
        list().show();
        QVERIFY(!list().cancelLending());
        QVERIFY(!list().takeBack());
        QVERIFY(!list().lend());
        f.addBook({QStringLiteral("Egy könyv")});
        f.dm->tbl_Konyv.refresh();
        QVERIFY(!list().takeBack());
        QCOMPARE(f.dialogs->messages(),
                 (QStringList{kNoLending, "Nincs tárolt könyv adatrekord !",
                              "Nincs tárolt könyv adatrekord !", kNoLending}));
    }

    // Cancelling an open lending: the question names the time and the title; No changes
    // nothing; Yes cancels it, makes the book available, and the row leaves the normal view.
    void cancelOpenLending() {
        addEveryState();
        f.open();
        list().show();
        QVERIFY(f.dm->tbl_Kolcsonzes.locate("KONYV_CIM", QStringLiteral("Nyitott")));
        f.dialogs->answerNo();
        QVERIFY(!list().cancelLending());
        QCOMPARE(f.dialogs->questions(),
                 QStringList{"Biztosan sztornózható a kölcsönzés (2024.05.01 10:00:00  -  "
                             "Nyitott) ?"});
        QVERIFY(f.bookLent(QStringLiteral("Nyitott")));
        f.dialogs->answerYes();
        QVERIFY(list().cancelLending());
        QCOMPARE(f.dialogs->messages().last(),
                 QStringLiteral("A kölcsönzés sztornózása megtörtént !"));
        QVERIFY(!f.bookLent(QStringLiteral("Nyitott")));
        QCOMPARE(f.count("SELECT STORNVA FROM Kolcsonzes WHERE KONYV_CIM = 'Nyitott'"), 1);
        QCOMPARE(shownTitles(), QStringList{"Visszahozott"});
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("1"));
    }

    // The open lending of a book deleted since is cancelled without touching any book; a
    // returned lending can be cancelled as well.
    void cancelWithoutBookAndReturned() {
        addEveryState();
        f.sql(QStringLiteral("DELETE FROM Konyv"));
        f.addBook({QStringLiteral("Visszahozott")});
        f.open();
        list().show();
        f.dialogs->answerYes(2);
        QVERIFY(f.dm->tbl_Kolcsonzes.locate("KONYV_CIM", QStringLiteral("Nyitott")));
        QVERIFY(list().cancelLending());
        QVERIFY(f.dm->tbl_Kolcsonzes.locate("KONYV_CIM", QStringLiteral("Visszahozott")));
        QVERIFY(list().cancelLending());
        QCOMPARE(f.count("SELECT COUNT(*) FROM Kolcsonzes WHERE STORNVA = 1"), 4);
        QCOMPARE(f.count("SELECT COUNT(*) FROM Konyv"), 1);
        QVERIFY(!f.bookLent(QStringLiteral("Visszahozott")));
        QVERIFY(shownTitles().isEmpty());
    }

    // The book held by another workstation: the edit question; No leaves the lending and the
    // book as they were, Yes once the lock is gone cancels it.
    void cancelAgainstALockedBook() {
        addEveryState();
        f.open();
        list().show();
        QVERIFY(f.dm->tbl_Kolcsonzes.locate("KONYV_CIM", QStringLiteral("Nyitott")));
        auto other = f.database->connect();
        auto held = std::make_unique<db::Transaction>(*other);
        other->exec(QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = 'Nyitott' FOR UPDATE"));
        const QString question = QStringLiteral(
            "Adatrekord nem szerkeszthető (másik felhasználó zárolta) ! Megpróbáljuk újra ?");
        f.dialogs->answerYes();  // the cancellation question
        f.dialogs->answerNo();
        QVERIFY(!list().cancelLending());
        QCOMPARE(f.dialogs->questions().last(), question);
        QCOMPARE(f.count("SELECT STORNVA FROM Kolcsonzes WHERE KONYV_CIM = 'Nyitott'"), 0);
        QVERIFY(f.bookLent(QStringLiteral("Nyitott")));
        QVERIFY(!f.dm->tbl_Kolcsonzes.isEditing());
        held.reset();  // rolled back: the lock is gone
        f.dialogs->answerYes();
        QVERIFY(list().cancelLending());
        QVERIFY(!f.bookLent(QStringLiteral("Nyitott")));
    }

    // The four searches: the first row of the view whose column begins with the answer,
    // ignoring case; an empty answer or no match leaves the position.
    void searches_data() {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("found");
        QTest::newRow("title") << int(TForm26::Search::Title) << "visSZA"
                               << "Visszahozott";
        QTest::newRow("isbn") << int(TForm26::Search::Isbn) << "963-00"
                              << "Nyitott";
        QTest::newRow("take-away") << int(TForm26::Search::TakeAway) << "2024.04"
                                   << "Visszahozott";
        QTest::newRow("return") << int(TForm26::Search::Return) << "2024.04.09"
                                << "Visszahozott";
        QTest::newRow("no match") << int(TForm26::Search::Title) << "zzz"
                                  << "Nyitott";
        QTest::newRow("empty") << int(TForm26::Search::Title) << ""
                               << "Nyitott";
    }
    void searches() {
        QFETCH(int, search);
        QFETCH(QString, answer);
        QFETCH(QString, found);
        addEveryState();
        f.open();
        list().show();
        f.dm->tbl_Kolcsonzes.first();
        f.dialogs->answerPrompt(answer);
        list().search(TForm26::Search(search));
        QCOMPARE(f.dm->tbl_Kolcsonzes.field("KONYV_CIM").asString(), found);
        // A lending in edit state is not searched.
        QVERIFY(f.dm->tbl_Kolcsonzes.edit());
        QVERIFY(!list().search(TForm26::Search::Title));
        QCOMPARE(f.dialogs->messages(),
                 QStringList{"Az adatok szerkesztés alatt állnak (előbb fejezze be azt) !"});
        f.dm->tbl_Kolcsonzes.cancel();
    }

    // "Kölcsönzés" and "Visszavétel" open their windows over the list, which inherit its view;
    // after them the list's view and counter are back.
    void opensTheLendingAndReturnWindows() {
        addEveryState();
        f.open();
        list().show();
        QStringList seen;
        QTimer::singleShot(0, [&] {
            seen << QString::number(f.windows->lendingWindow().lendingCount().countText().toInt());
            f.windows->lendingWindow().finish();
        });
        QVERIFY(list().lend());
        QTimer::singleShot(0, [&] {
            seen << QString::number(f.dm->tbl_Kolcsonzes.recordCount());
            f.windows->returnWindow().finish();
        });
        QVERIFY(list().takeBack());
        QCOMPARE(seen, (QStringList{"2", "1"}));
        QCOMPARE(shownTitles(), (QStringList{"Nyitott", "Visszahozott"}));
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("2"));
    }
};

QTEST_MAIN(LendingListTest)
#include "tst_LendingList.moc"
