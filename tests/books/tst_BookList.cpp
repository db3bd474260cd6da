// The book maintenance list TForm23 against the test database: its grid, the modify and delete
// commands with their refusals, the searches by title and by ISBN, and the filter of the book
// table saved and restored.
#include "BookFixture.h"
#include "GridLayout.h"
#include "ui/DatasetGrid.h"
#include "ui/RecordCountDisplay.h"

#include <QApplication>
#include <QHeaderView>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

class BookListTest : public QObject {
    Q_OBJECT
    BookFixture f;

    TForm23& list() { return f.windows->bookList(); }
    db::TableDataset& books() { return f.dm->tbl_Konyv; }
    QString current() { return books().field("CIM").asString(); }

    void threeBooks() {
        f.insertBook({{"CIM", "Alma"}, {"ISBN", "300"}, {"SZERZO", "Író A"}});
        f.insertBook({{"CIM", "Barack"}, {"ISBN", "100"}, {"SZERZO", "Író B"}});
        f.insertBook({{"CIM", "Citrom"}, {"ISBN", "200"}, {"SZERZO", "Író C"}, {"SVE", true}});
        books().refresh();
        books().first();
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("books_list")); }
    void init() { f.start(); }
    void cleanup() {
        list().hide();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // Twelve columns with their titles, widths (titles never cut) and alignments; flags as
    // "True"/"False".
    void grid() {
        f.insertBook({{"CIM", "Alma"}, {"KVE", true}, {"SVE", false}, {"ERTEK", 1500.5}});
        books().refresh();
        list().show();
        ui::DatasetGrid& grid = list().grid();
        QCOMPARE(list().windowTitle(), QStringLiteral("Könyv adatok:"));
        const QStringList expected{"Cím",   "Szerző",          "Kiadás",       "Kötetek sz.",
                                   "ISBN",  "Beszerzés módja", "Besz. dátuma", "Besz.-i ár [HUF]",
                                   "Érték", "Megtalálható",    "Kölcsönözve",  "Selejtezve"};
        const QList<int> widths{400, 165, 100, 80, 100, 140, 90, 100, 100, 150, 80, 80};
        const QStringList columns{"CIM",   "SZERZO",    "KIADAS",  "KOTSZ",
                                  "ISBN",  "BESZMODJA", "BESZDAT", "BARYOURCURR",
                                  "ERTEK", "MEGTALALH", "KVE",     "SVE"};
        QStringList titles;
        for (int v = 0; v < columns.size(); ++v) {
            const QString& c = columns[v];
            QVERIFY2(grid.isColumnShown(c), qPrintable(c));
            QCOMPARE(grid.visualColumn(c), v);
            const int logical = grid.columnOf(c);
            titles << grid.model()->headerData(logical, Qt::Horizontal).toString();
            // Never narrower than the column's bold title.
            QVERIFY2(grid.columnWidth(logical) >= grid.horizontalHeader()->sectionSizeHint(logical),
                     qPrintable(c));
            QCOMPARE(grid.model()
                         ->headerData(logical, Qt::Horizontal, Qt::FontRole)
                         .value<QFont>()
                         .bold(),
                     true);
        }
        QCOMPARE(titles, expected);
        // The given widths (1585 pixels together) do not all fit beside each other on the
        // screen (1600 wide): the columns share the room beyond their titles and texts, so all
        // twelve show, and the title keeps the widest column.
        QCOMPARE(test::columnNotShownWhole(grid), QString());
        const QList<int> shown = test::shownWidths(grid);
        QCOMPARE(*std::max_element(shown.begin(), shown.end()), shown.first());
        QVERIFY(list().frameGeometry().width() <= list().screen()->availableGeometry().width());
        const QModelIndex lent = grid.model()->index(0, grid.columnOf("KVE"));
        QCOMPARE(lent.data().toString(), QStringLiteral("True"));
        QCOMPARE(grid.model()->index(0, grid.columnOf("SVE")).data().toString(),
                 QStringLiteral("False"));
        auto horizontal = [&](const char* column) {
            return grid.model()
                       ->index(0, grid.columnOf(column))
                       .data(Qt::TextAlignmentRole)
                       .value<Qt::Alignment>() &
                   Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(horizontal("KVE"), Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(horizontal("ERTEK"), Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(horizontal("CIM"), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(horizontal("MEGTALALH"), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("1"));
    }

    void emptyTable() {
        QVERIFY(!list().modifyBook());
        QVERIFY(!list().deleteBook());
        QCOMPARE(f.dialogs->messages(), (QStringList{"Nincs tárolt könyv adatrekord !",
                                                     "Nincs tárolt könyv adatrekord !"}));
    }

    // A discarded book is not opened for modification, but can be deleted after the question;
    // No keeps the row.
    void discardedBook() {
        threeBooks();
        QVERIFY(books().findKey("Citrom"));
        QVERIFY(!list().modifyBook());
        QCOMPARE(f.dialogs->messages(),
                 QStringList{"A könyv selejtezve van, ezért nem módosítható !"});
        QVERIFY(!books().isEditing());
        f.dialogs->answerNo();
        QVERIFY(!list().deleteBook());
        f.dialogs->answerYes();
        QVERIFY(list().deleteBook());
        QCOMPARE(f.dialogs->questions(), (QStringList{"Biztosan törölhető - Citrom - Író C ?",
                                                      "Biztosan törölhető - Citrom - Író C ?"}));
        QCOMPARE(f.books(), (QStringList{"Alma", "Barack"}));
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("2"));
    }

    // A book out on loan is not deleted (its open lending names it); once it is returned it
    // may go, and its lending rows stay.
    void lentBookIsNotDeleted() {
        f.insertBook({{"CIM", "Kint"}, {"KVE", true}});
        f.exec(
            "INSERT INTO Kolcsonzes (KONYV_CIM, KINEK_NEV, VISSZAH_DATIDOP) VALUES ('Kint', "
            "'Kiss Anna', '')");
        books().refresh();
        QVERIFY(!list().deleteBook());
        QCOMPARE(
            f.dialogs->messages(),
            QStringList{"A könyv ki van kölcsönözve, ezért nem törölhető (előbb vegye vissza) !"});
        f.exec("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = '2024.03.01 10:00:00'");
        f.exec("UPDATE Konyv SET KVE = 0");
        books().refresh();
        f.dialogs->answerYes();
        QVERIFY(list().deleteBook());
        QCOMPARE(f.books(), QStringList{});
        QCOMPARE(f.column("Kolcsonzes", "KONYV_CIM"), QStringList{"Kint"});
    }

    // "Módosítás" re-reads the table, opens the modify window on the current book in edit
    // state and cancels the edit when the window is closed without storing.
    void modifyOpensTheWindow() {
        threeBooks();
        f.exec("UPDATE Konyv SET SZERZO = 'Író X' WHERE CIM = 'Barack'");
        QVERIFY(books().findKey("Barack"));
        QString shownAuthor;
        bool editing = false;
        test::whileModal([&] {
            TForm25& w = f.windows->modifyBook();
            shownAuthor = w.form().text("SZERZO");
            editing = books().isEditing();
            w.form().setText("SZERZO", "Valaki");
            w.finish();
        });
        QVERIFY(list().modifyBook());
        QCOMPARE(shownAuthor, QStringLiteral("Író X"));
        QVERIFY(editing);
        QVERIFY(!books().isEditing());
        QCOMPARE(f.books("SZERZO"), (QStringList{"Író A", "Író X", "Író C"}));
    }

    void searches_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("found");
        QTest::newRow("title, other case") << "title"
                                           << "bAR"
                                           << "Barack";
        QTest::newRow("title, first in order") << "title"
                                               << ""
                                               << "Alma";
        QTest::newRow("title, no match") << "title"
                                         << "Dió"
                                         << "Alma";
        QTest::newRow("isbn") << "isbn"
                              << "2"
                              << "Citrom";
        QTest::newRow("isbn, first in isbn order") << "isbn"
                                                   << ""
                                                   << "Alma";
        QTest::newRow("isbn prefix") << "isbn"
                                     << "10"
                                     << "Barack";
    }
    // The found book becomes current; after an ISBN search the list is in title order again.
    void searches() {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, found);
        threeBooks();
        list().show();
        f.dialogs->answerPrompt(answer);
        if (kind == QLatin1String("title"))
            list().searchTitle();
        else
            list().searchIsbn();
        QCOMPARE(current(), found);
        QCOMPARE(books().indexFieldNames(), QStringLiteral("CIM"));
        QCOMPARE(books().valueAt(0, "CIM").toString(), QStringLiteral("Alma"));
        QCOMPARE(books().valueAt(2, "CIM").toString(), QStringLiteral("Citrom"));
        QCOMPARE(f.dialogs->messages(), QStringList{});
    }

    // A book in edit state refuses a search.
    void searchWhileEditing() {
        threeBooks();
        QVERIFY(books().edit());
        books().field("ISBN").setString("x");
        QVERIFY(!list().searchTitle());
        QCOMPARE(f.dialogs->messages(),
                 QStringList{"Az adatok szerkesztés alatt állnak (előbb fejezze be azt) !"});
        books().cancel();
    }

    // The book table's filter is left as the window found it.
    void filterRestored() {
        threeBooks();
        books().setFilter("SVE = True");
        books().setFiltered(false);
        list().show();
        books().setFilter("");
        books().setFiltered(true);
        list().finish();
        QCOMPARE(books().filter(), QStringLiteral("SVE = True"));
        QVERIFY(!books().isFiltered());
    }

    // The list as the user sees it (saved as PNG when POLCARO_SCREENSHOT_DIR is set).
    void screenshot() {
        threeBooks();
        f.exec("UPDATE Konyv SET KVE = 1, BARYOURCURR = 3925, ERTEK = 4000.5 WHERE CIM = 'Alma'");
        books().refresh();
        list().show();
        QApplication::processEvents();
        const QPixmap shot = list().grab();
        QVERIFY(!shot.isNull());
        const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) QVERIFY(shot.save(dir + QStringLiteral("/book-list.png")));
    }

    void columnsKeepTheirWidths_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("title search") << "title search";
        QTest::newRow("ISBN search") << "ISBN search";
        QTest::newRow("modify window closed") << "modify";
        QTest::newRow("new-book window closed after a store") << "new";
    }
    // The columns are fitted when the list shows and keep those widths through a search and
    // after a window opened from the list closes (a search and a store read the rows again).
    void columnsKeepTheirWidths() {
        QFETCH(QString, action);
        threeBooks();
        f.exec("UPDATE Konyv SET BESZMODJA = 'ajándék a szerzőtől', BARYOURCURR = 3925");
        books().refresh();
        list().show();
        QVERIFY(QTest::qWaitForWindowExposed(&list()));
        ui::DatasetGrid& grid = list().grid();
        const QList<int> fitted = test::shownWidths(grid);
        if (action == QLatin1String("title search")) {
            f.dialogs->answerPrompt(QStringLiteral("cit"));
            QVERIFY(list().searchTitle());
        } else if (action == QLatin1String("ISBN search")) {
            f.dialogs->answerPrompt(QStringLiteral("1"));
            QVERIFY(list().searchIsbn());
        } else if (action == QLatin1String("modify")) {
            test::whileModal([&] { f.windows->modifyBook().finish(); });
            QVERIFY(list().modifyBook());
        } else {
            test::whileModal([&] {
                TForm24& w = f.windows->newBook();
                w.form().setText("CIM", "Dió");
                QVERIFY(w.store());
                w.finish();
            });
            list().addBook();
            QCOMPARE(books().recordCount(), 4);
        }
        QCOMPARE(test::shownWidths(grid), fitted);
        QCOMPARE(test::columnNotShownWhole(grid), QString());
    }

    // The list opens centred on the screen, in the same place and size every time it shows.
    void opensCentredEveryTime() {
        threeBooks();
        list().show();
        QVERIFY(QTest::qWaitForWindowExposed(&list()));
        const QRect first = list().geometry();
        QVERIFY2(test::isCentred(list()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(first.x())
                                                         .arg(first.y())
                                                         .arg(first.width())
                                                         .arg(first.height())));
        for (int showing = 2; showing <= 3; ++showing) {
            list().finish();
            list().show();
            QVERIFY(QTest::qWaitForWindowExposed(&list()));
            QCOMPARE(list().geometry(), first);
        }
    }

    // "Felvétel" opens the new-book window; a book stored there shows in the list's count.
    void addOpensTheNewBookWindow() {
        list().show();
        test::whileModal([&] {
            TForm24& w = f.windows->newBook();
            w.form().setText("CIM", "Új könyv");
            QVERIFY(w.store());
            w.finish();
        });
        list().addBook();
        QCOMPARE(list().countDisplay().countText(), QStringLiteral("1"));
        QCOMPARE(f.books(), QStringList{"Új könyv"});
    }
};

QTEST_MAIN(BookListTest)
#include "tst_BookList.moc"
