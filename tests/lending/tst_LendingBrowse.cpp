// The lending browse window, the sheet of one lending and the list of lendings.
#include "../books/BrowseFixture.h"
#include "GridLayout.h"
#include "Screenshot.h"

#include "printing/PageOutput.h"
#include "ui/DatasetGrid.h"

#include <QScrollBar>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;
using test::BrowseFixture;

namespace {

// Column names and the values of lendingRow pair up by position, thirteen of each, so a column
// added, dropped or moved here needs the same change there.
const QStringList kColumns{
    "KINEK_NEV",       "KINEK_TAGS_SZAM", "KONYV_CIM",       "KONYV_SZERZO",    "KONYV_ISBN",
    "ELVITEL_DATIDOP", "ELVITEL_ALLAPOT", "VISSZAH_DATIDOP", "VISSZAH_ALLAPOT", "EGYEB",
    "SELEJTEZVE",      "SELEJTEZVE_DAT",  "STORNVA"};

// Builds one lending whose membership number comes from the borrower's first three letters:
// "Kovács Anna" gets "T-Kov", which listAfterSearch relies on. Without broughtBack the return time
// is null, an open lending; the discard date is filled only together with the discarded flag.
QVariantList lendingRow(const QString& name, const QString& title, const QString& takenAway,
                        const QVariant& broughtBack = {}, bool discarded = false) {
    return {name,       QString(QStringLiteral("T-") + name.left(3)),
            title,      "Szerző",
            "963-1",    takenAway,
            "jó",       broughtBack,
            QVariant(), QVariant(),
            discarded,  discarded ? "2021.05.05" : QVariant(),
            false};
}

}  // namespace

// One database serves the whole class, while the fixture is started and stopped around each test
// function and each data row. The exact row counts expected below hold only if no lending of an
// earlier run is left.
class LendingBrowseTest : public QObject {
    Q_OBJECT
    BrowseFixture f;

    void insertLending(const QVariantList& values) {
        f.insert(QStringLiteral("Kolcsonzes"), kColumns, values);
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_browse")); }
    void init() { f.start(); }
    // The windows are closed while the fixture still stands, then stop() reports whether a
    // scripted answer was left over. That fails the test, since a prompt the test counted on never
    // came.
    void cleanup() {
        QApplication::closeAllWindows();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // The later lending goes in first, so the expected order (2020.12.24 before 2021.03.01) can
    // come only from sorting by take-away time, not from the order of insertion.
    void listsEveryLendingByTakeAwayTime() {
        insertLending(lendingRow("Kovács Anna", "Egri csillagok", "2021.03.01 10:00:00"));
        insertLending(lendingRow("Bíró Béla", "Tüskevár", "2020.12.24 09:30:00",
                                 "2021.01.10 12:00:00", true));
        TForm49& w = f.lendings->browse();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kölcsönzés adatok:"));
        QCOMPARE(w.countText(), QStringLiteral("2"));
        QCOMPARE(BrowseFixture::column(f.dm->Query_Kolcs, "KONYV_CIM"),
                 (QStringList{"Tüskevár", "Egri csillagok"}));
        const ui::DatasetGrid& grid = w.grid();
        QCOMPARE(
            grid.model()->headerData(grid.columnOf("KINEK_TAGS_SZAM"), Qt::Horizontal).toString(),
            QStringLiteral("Kölcs. - Tagsági Száma"));
        // Every title shows whole.
        for (int c = 0; c < grid.horizontalHeader()->count(); ++c)
            if (!grid.isColumnHidden(c))
                QVERIFY(grid.columnWidth(c) >= grid.horizontalHeader()->sectionSizeHint(c));
        // Positions count from 0, so 12 is the thirteenth column.
        QCOMPARE(grid.visualColumn("SELEJTEZVE_DAT"), 12);
        // The thirteen columns (the due date among them) are a few pixels wider than the
        // screen (1600 wide): every title shows whole and, scrolled to the end, the last column
        // too. The window keeps a fixed size, the widest the screen allows.
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        // An empty string means that no column was found cut off.
        QCOMPARE(test::columnNotShownWhole(grid), QString());
        grid.horizontalScrollBar()->setValue(0);
        QCOMPARE(w.minimumSize(), w.maximumSize());
        test::screenshot(w, "lending-browse");
        // A search reads the rows again; the columns keep their widths.
        const QList<int> fitted = test::shownWidths(grid);
        // The answer has to be queued before search() asks for it.
        f.dialogs->answerPrompt(QStringLiteral("Tüske"));
        w.search();
        QCOMPARE(w.countText(), QStringLiteral("1"));
        QCOMPARE(test::shownWidths(grid), fitted);
        // Only "Tüskevár" is left after the search, so row 0 is the lending inserted as discarded,
        // and the flag is shown as a word.
        QCOMPARE(grid.model()->data(grid.model()->index(0, grid.columnOf("SELEJTEZVE"))).toString(),
                 QStringLiteral("True"));
    }

    // The sheet looks the book and the person up by their exact title and name.
    void sheetLooksUpBookAndPerson_data() {
        QTest::addColumn<bool>("bookStored");
        QTest::addColumn<QString>("bookTitle");
        QTest::addColumn<QString>("personName");
        QTest::addColumn<QStringList>("bookValues");
        QTest::addColumn<QStringList>("personValues");
        const QStringList book{"3. kiadás", "1999", "kissé kopott"};
        const QStringList person{"Eger, Dobó tér 1.", "36-1234"};
        QTest::newRow("both stored") << true << "Egri csillagok"
                                     << "Kovács Anna" << book << person;
        // The borrower is still stored here, so a missing book must blank only the book's three
        // values and leave address and phone filled.
        QTest::newRow("book deleted") << false << "Egri csillagok"
                                      << "Kovács Anna" << QStringList{"", "", ""} << person;
        // Book and person are both stored, but under "Egri csillagok" and "Kovács Anna". A lookup
        // that ignored letter case would find them and fail this row.
        QTest::newRow("letter case differs")
            << true << "EGRI CSILLAGOK"
            << "kovács anna" << QStringList{"", "", ""} << QStringList{"", ""};
    }
    void sheetLooksUpBookAndPerson() {
        QFETCH(bool, bookStored);
        QFETCH(QString, bookTitle);
        QFETCH(QString, personName);
        QFETCH(QStringList, bookValues);
        QFETCH(QStringList, personValues);
        if (bookStored)
            f.insert("Konyv", {"CIM", "KIADAS", "KIADEV", "ALLAPOT"},
                     {"Egri csillagok", "3. kiadás", "1999", "kissé kopott"});
        // CIM holds the address in KOSZ, though in Konyv it holds the title.
        f.insert("KOSZ", {"NEV", "CIM", "TELEFON"},
                 {"Kovács Anna", "Eger, Dobó tér 1.", "36-1234"});
        insertLending(
            lendingRow(personName, bookTitle, "2021.03.01 10:00:00", "2021.03.20 08:00:00"));
        TForm49& w = f.lendings->browse();
        w.show();
        // Clearing first makes the count below cover this print alone.
        f.previewer->clear();
        w.printRecord();
        QCOMPARE(f.previewer->count(), 1);
        const TQuickReport52& sheet = f.lendings->sheet();
        QCOMPARE(sheet.values.title->caption(), bookTitle);
        // Author and ISBN are expected even when the book is gone, and the Konyv row above sets
        // neither, so they must come from the lending itself.
        QCOMPARE(sheet.values.author->caption(), QStringLiteral("Szerző"));
        QCOMPARE(sheet.values.isbn->caption(), QStringLiteral("963-1"));
        QCOMPARE((QStringList{sheet.values.edition->caption(), sheet.values.year->caption(),
                              sheet.values.bookCondition->caption()}),
                 bookValues);
        QCOMPARE(sheet.values.name->caption(), personName);
        QCOMPARE((QStringList{sheet.values.address->caption(), sheet.values.phone->caption()}),
                 personValues);
        QCOMPARE(sheet.values.takeAwayTime->caption(), QStringLiteral("2021.03.01 10:00:00"));
        QCOMPARE(sheet.values.returnTime->caption(), QStringLiteral("2021.03.20 08:00:00"));
        const printing::Page& page = f.previewer->lastPages().pages.at(0);
        QVERIFY(page.findText(QStringLiteral("Kölcsönzés adatok")));
        QVERIFY(page.findText(QStringLiteral("Visszavétel időpontja:")));
        QVERIFY(!page.findText(QStringLiteral("Átadó")));
        // A failed lookup leaves blanks on the sheet and must not raise a message.
        QVERIFY(f.dialogs->messages().isEmpty());
    }

    // With no lending at all, printing still yields one preview, with empty captions.
    void sheetWithoutRows() {
        TForm49& w = f.lendings->browse();
        w.show();
        w.printRecord();
        QCOMPARE(f.lendings->sheet().values.title->caption(), QString());
        QCOMPARE(f.lendings->sheet().values.address->caption(), QString());
        QCOMPARE(f.previewer->count(), 1);
    }

    // The list prints the rows shown: after a search only those found, two to a page.
    void listAfterSearch() {
        // Odd numbers go to Kovács Anna, even ones to Bíró Béla. The month follows i, so take-away
        // order equals title order.
        for (int i = 1; i <= 5; ++i)
            insertLending(lendingRow(i % 2 ? "Kovács Anna" : "Bíró Béla",
                                     QStringLiteral("Könyv %1").arg(i),
                                     QStringLiteral("2021.0%1.01 10:00:00").arg(i)));
        TForm49& w = f.lendings->browse();
        w.show();
        // The capitals are deliberate: the search finds "T-Kov" regardless of case, unlike the
        // sheet's exact lookup. It matches lendings 1, 3 and 5.
        f.dialogs->answerPrompt(QStringLiteral("T-KOV"));
        w.search();
        QCOMPARE(w.countText(), QStringLiteral("3"));
        f.previewer->clear();
        w.printList();
        const printing::PageModel& model = f.previewer->lastPages();
        // Three rows at two to a page take two pages.
        QCOMPARE(model.pageCount(), 2);
        QStringList titles;
        for (const printing::Page& page : model.pages) {
            QVERIFY(page.findText(QStringLiteral("Kölcsönzés Adatok Listája")));
            for (const printing::PageText& t : page.texts)
                if (t.text.contains(QRegularExpression(QStringLiteral("^Könyv \\d$"))))
                    titles << t.text;
        }
        // Titles are gathered page by page, so this checks both the filter and the order across
        // the page break.
        QCOMPARE(titles, (QStringList{"Könyv 1", "Könyv 3", "Könyv 5"}));
        // Two lendings on the first page, each neither discarded nor cancelled, give 2 x 2 = 4.
        QCOMPARE(model.pages[0].findTexts(QStringLiteral("False")).size(), size_t(4));
        QVERIFY(model.pages[0].findText(QStringLiteral("Tagsági szám::")));
        // A cancelled search shows every lending again.
        f.dialogs->answerPrompt(std::nullopt);
        w.search();
        QCOMPARE(w.countText(), QStringLiteral("5"));
        // The PDFs are written only on request, for viewing; the test checks just that writing
        // succeeds.
        if (qEnvironmentVariableIsSet("POLCARO_BROWSE_PDF_DIR")) {
            const QString dir = qEnvironmentVariable("POLCARO_BROWSE_PDF_DIR");
            QVERIFY(printing::writePdf(model, dir + QStringLiteral("/lending-list.pdf")));
            QVERIFY(printing::writePdf(f.lendings->sheet().buildPages(),
                                       dir + QStringLiteral("/lending-sheet.pdf")));
        }
    }
};

// Supplies main() with a QApplication, which the windows need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(LendingBrowseTest)
#include "tst_LendingBrowse.moc"
