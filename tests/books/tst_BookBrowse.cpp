// The book browse window, its detail view, the book sheet and the book list.
#include "BrowseFixture.h"

#include "printing/PageOutput.h"
#include "printing/StandardPageFooter.h"
#include "ui/DatasetGrid.h"
#include "ui/PhotoBox.h"
#include "ui/RecordNavigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace polcaro;
using test::BrowseFixture;

namespace {

// The order here is a contract with fullBook(), which returns its 36 values by position: a column
// added, dropped or moved must change in both places, or the values land in the wrong columns.
// LEIRAS and FOTO are not among them, so tests that need a description or a photo write it
// themselves.
const QStringList kColumns{"CIM",     "TIP",       "KAT",   "KSZO",      "SZERZO",      "KIADAS",
                           "KIADEV",  "KOTSZ",     "ISBN",  "NYELV",     "FORMATUM",    "OLDALSZ",
                           "KOTES",   "BORITO",    "SULY",  "BESZMODJA", "BESZBIZAZ",   "BESZFORR",
                           "BESZDAT", "PENZNEM",   "BAR",   "ARFOLYAM",  "BARYOURCURR", "KIADASIAR",
                           "ERTEK",   "ALLAPOT",   "KIADO", "NYOMDA",    "KESZPSZ",     "MEGTALALH",
                           "TARDAT",  "DEDIKALAS", "SVE",   "SDAT",      "SOK",         "KVE"};

// A book with every column of the sheet's lines set; `n` makes the values differ.
QVariantList fullBook(int n) {
    // The number is appended as text, so n should stay a single digit: 1 gives the year 1991, the
    // ISBN 963-00-0001 and the date 2020.01.01, while 10 would give 19910 and 2020.01.010. One
    // digit also keeps the title order equal to the number order.
    const QString s = QString::number(n);
    auto with = [&](const char* text) { return QVariant(QString::fromUtf8(text) + s); };
    return {with("Könyv "),
            "regény",
            "szépirodalom",
            with("kulcs"),
            with("Szerző "),
            "2. kiadás",
            with("199"),
            n,
            with("963-00-000"),
            "magyar",
            "A5",
            100 + n,
            "kemény",
            "védőborító",
            300 + n,
            "vétel",
            with("B-"),
            with("Szállító "),
            with("2020.01.0"),
            "EUR",
            12.5 + n,
            390.25,
            4878.13,
            2500.0,
            3000.5,
            "jó",
            with("Kiadó "),
            with("Nyomda "),
            1000 + n,
            with("polc "),
            with("2020.02.0"),
            with("dedikált "),
            false,
            QVariant(),
            QVariant(),
            n % 2 == 1};
}

// The text that stands right of `caption` on the same line of a page.
QString valueAfter(const printing::Page& page, const QString& caption, int occurrence = 0) {
    // The two failures stay apart: a caption that is not on the page gives "<no caption>", a
    // caption with nothing printed beside it gives an empty text. A test that expects an empty
    // value therefore still proves that the caption was printed. `occurrence` counts from 0 in the
    // order findTexts() returns.
    const auto captions = page.findTexts(caption);
    if (int(captions.size()) <= occurrence) return QStringLiteral("<no caption>");
    const printing::PageText* c = captions[size_t(occurrence)];
    const printing::PageText* best = nullptr;
    for (const printing::PageText& t : page.texts) {
        // Texts count as one line when their tops differ by at most 0.5, which lets fonts of
        // slightly different placement still match. The strict comparison of the left edges also
        // leaves out the caption itself.
        if (qAbs(t.rect.top() - c->rect.top()) > 0.5 || t.rect.left() <= c->rect.left()) continue;
        if (!best || t.rect.left() < best->rect.left()) best = &t;
    }
    // The nearest text to the right, unless it is the next caption.
    if (!best || best->text.endsWith(QLatin1Char(':'))) return {};
    // Captions are recognised by their closing colon, so a value that itself ended in a colon
    // would be reported as empty; keep such values out of the test data.
    return best->text;
}

}  // namespace

// Runs the browse window, detail view, sheet and list against a real test database through one
// fixture. The database lives for the whole run, while the data module and the windows are made
// anew for each test function, so a test inserts its own rows and then shows the browse window to
// have them queried.
class BookBrowseTest : public QObject {
    Q_OBJECT
    BrowseFixture f;

    // Takes a full row in the order of kColumns, as fullBook() builds it; a shorter list would
    // leave placeholders without a value.
    void insertBook(const QVariantList& values) {
        f.insert(QStringLiteral("Konyv"), kColumns, values);
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("books_browse")); }
    void init() { f.start(); }
    void cleanup() {
        // Qt Test calls cleanup() after a failed test function too, so windows may still be open
        // here. They are closed before stop() destroys the objects behind them.
        QApplication::closeAllWindows();
        // An answer still in the queue means that a dialog the test expected was never asked, so
        // it counts as a failure even when every other check passed.
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    void browseListsEveryBookWithoutReadingPhotos() {
        // Inserted in reverse, so that finding "Könyv 1" first below shows the query's ordering
        // and not the order of insertion.
        insertBook(fullBook(2));
        insertBook(fullBook(1));
        // Only the first book gets a photo; the second one stays without, which the step to the
        // next row relies on further down.
        f.database->admin().exec(QStringLiteral("UPDATE Konyv SET FOTO = ? WHERE CIM = ?"),
                                 {BrowseFixture::photo(Qt::red), QStringLiteral("Könyv 1")});
        books::TForm50& w = f.books->browse();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Könyv adatok:"));
        QCOMPARE(w.countText(), QStringLiteral("2"));
        QCOMPARE(BrowseFixture::column(f.dm->Query_Konyv, "CIM"),
                 (QStringList{"Könyv 1", "Könyv 2"}));
        // The rows carry no photo; the detail view reads the current one on its own.
        QVERIFY(!f.dm->Query_Konyv.hasField(QStringLiteral("FOTO")));
        QVERIFY(!f.dm->Query_Konyv.sql().contains(QStringLiteral("FOTO")));
        const ui::DatasetGrid& grid = w.grid();
        QCOMPARE(grid.visualColumn(QStringLiteral("SVE")), 11);
        // fullBook() sets KVE for odd numbers, so row 0, "Könyv 1", must read True.
        QCOMPARE(grid.model()->data(grid.model()->index(0, grid.columnOf("KVE"))).toString(),
                 QStringLiteral("True"));

        books::TForm51& detail = f.books->detail();
        // Turned to the second page before showing, so that the check for page 0 proves that
        // showing the view goes back to the first page.
        detail.pages()->setCurrentIndex(1);
        detail.show();
        QCOMPARE(detail.pages()->currentIndex(), 0);
        QCOMPARE(detail.fieldText("CIM"), QStringLiteral("Könyv 1"));
        // 12.5 + 1 = 13.5, shown with a decimal comma.
        QCOMPARE(detail.fieldText("BAR"), QStringLiteral("13,5"));
        QCOMPARE(detail.fieldText("OLDALSZ"), QStringLiteral("101"));
        QCOMPARE(detail.lentText(), QStringLiteral("True"));
        QCOMPARE(detail.discardedText(), QStringLiteral("False"));
        QCOMPARE(detail.countText(), QStringLiteral("2"));
        QVERIFY(!detail.photoBox()->isEmpty());
        // The picture is one solid colour and stored as BMP, which loses nothing, so a single
        // pixel can be compared exactly.
        QCOMPARE(detail.photoBox()->image().pixelColor(0, 0), QColor(Qt::red));
        for (QLineEdit* edit : detail.findChildren<QLineEdit*>()) QVERIFY(edit->isReadOnly());
        // Screenshots are written only when the variable names a folder; an ordinary run skips
        // this. The page is set back to 0 afterwards, so the steps below start from the same state
        // either way.
        if (const QString dir = qEnvironmentVariable("POLCARO_BROWSE_PDF_DIR"); !dir.isEmpty()) {
            QVERIFY(w.grab().save(dir + QStringLiteral("/TForm50.png")));
            QVERIFY(detail.grab().save(dir + QStringLiteral("/TForm51.png")));
            detail.pages()->setCurrentIndex(1);
            QVERIFY(detail.grab().save(dir + QStringLiteral("/TForm51-2.png")));
            detail.pages()->setCurrentIndex(0);
        }

        // Following the query's row: the next book has no photo.
        detail.navigator().click(ui::RecordNavigator::Next);
        QCOMPARE(detail.fieldText("CIM"), QStringLiteral("Könyv 2"));
        QVERIFY(detail.photoBox()->isEmpty());
        QCOMPARE(detail.lentText(), QStringLiteral("False"));
        detail.hide();
        // The detail view moves the shared query itself and not a copy, so the row reached there
        // is still the current one after the view is hidden.
        QCOMPARE(f.dm->Query_Konyv.value("CIM").toString(), QStringLiteral("Könyv 2"));
    }

    void bookSheetPrintsTheCurrentBook() {
        insertBook(fullBook(1));
        books::TForm50& w = f.books->browse();
        w.show();
        // The sheet takes the row the query stands on. Showing the browse window has to come
        // first, because that is what fills the query.
        f.books->sheet().fill(f.dm->Query_Konyv);
        const printing::PageModel pages = f.books->sheet().buildPages();
        QCOMPARE(pages.pageCount(), 1);
        const printing::Page& page = pages.pages[0];
        QVERIFY(page.findText(QStringLiteral("Könyv adatok")));
        // Captions are compared as they are printed, including the double colon of "Köt. sz.::".
        // The empty value for "Selejtezés dátuma:" comes from SDAT, which fullBook() leaves NULL.
        const std::pair<const char*, const char*> expected[] = {
            {"Cím:", "Könyv 1"},
            {"Típus:", "regény"},
            {"Köt. sz.::", "1"},
            {"ISBN:", "963-00-0001"},
            {"Nyelv:", "magyar"},
            {"Formátum:", "A5"},
            {"Besz.-i ár:", "13,5"},
            {"Árfolyam:", "390,25"},
            {"Súly:", "301"},
            {"Selejtezve:", "False"},
            {"Kölcsönözve:", "True"},
            {"Selejtezés dátuma:", ""},
            {"Készítési pld. sz.:", "1001"},
            {"Dedikálások:", "dedikált 1"},
        };
        for (const auto& [caption, value] : expected)
            QCOMPARE(valueAfter(page, QString::fromUtf8(caption)), QString::fromUtf8(value));
        QVERIFY(page.findText(QStringLiteral("Cím:"))->font.bold);
        QVERIFY(page.findText(QStringLiteral("963-00-0001"))->font.bold);
        QVERIFY(!page.findText(QStringLiteral("regény"))->font.bold);
        QVERIFY(page.findText(QStringLiteral("Leírás:")));
    }

    // The description area does not grow: a long description prints what fits.
    void longDescriptionIsCut() {
        QStringList lines;
        for (int i = 1; i <= 80; ++i) lines << QStringLiteral("Leírás sora %1").arg(i);
        f.insert(QStringLiteral("Konyv"), {"CIM", "LEIRAS"},
                 {QStringLiteral("Hosszú"), lines.join(QStringLiteral("\r\n"))});
        f.books->browse().show();
        f.books->sheet().fill(f.dm->Query_Konyv);
        const printing::PageModel pages = f.books->sheet().buildPages();
        QCOMPARE(pages.pageCount(), 1);
        const printing::Page& page = pages.pages[0];
        const printing::PageText* first = page.findText(QStringLiteral("Leírás sora 1"));
        // Must hold before the position of this text is used as the upper edge of the area below.
        QVERIFY(first);
        QVERIFY(!page.findText(QStringLiteral("Leírás sora 80")));
        double bottom = 0;
        int printed = 0;
        for (const printing::PageText& t : page.texts)
            if (t.text.startsWith(QStringLiteral("Leírás sora "))) {
                bottom = std::max(bottom, t.rect.bottom());
                ++printed;
            }
        // Without a lower limit the test would also pass if the area printed next to nothing.
        QVERIFY(printed > 10);
        // The lowest printed line must end within 131.8 of the top of the first one, the height
        // the description may take; 0.01 allows for rounding of the coordinates.
        QVERIFY2(bottom <= first->rect.top() + 131.8 + 0.01, qPrintable(QString::number(bottom)));
    }

    void bookList_data() {
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("pages");
        QTest::newRow("no book") << 0 << 1;
        QTest::newRow("three books") << 3 << 2;
    }
    void bookList() {
        QFETCH(int, books);
        QFETCH(int, pages);
        for (int i = 1; i <= books; ++i) insertBook(fullBook(i));
        books::TForm50& w = f.books->browse();
        w.show();
        // Emptied first, so that the count of 1 below belongs to this click alone.
        f.previewer->clear();
        QPushButton* list = nullptr;
        // The button is looked up by its text, blanks included; a changed label makes the QVERIFY
        // below fail instead of clicking a null pointer.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral(" L ")) list = b;
        QVERIFY(list);
        list->click();
        QCOMPARE(f.previewer->count(), 1);
        const printing::PageModel& model = f.previewer->lastPages();
        QCOMPARE(model.pageCount(), pages);
        // Runs on across the pages while `k` starts again on each, so the books must follow as 1,
        // 2, 3 without a gap or repeat at a page break.
        int printedBooks = 0;
        for (const printing::Page& page : model.pages) {
            QVERIFY(page.findText(QStringLiteral("Könyv Adatok Listája")));
            QVERIFY(page.findText(printing::kMakerWebAddress));
            QVERIFY(!page.findText(QStringLiteral("Leírás:")));
            // Line 5's four values for every book on the page.
            const auto captions = page.findTexts(QStringLiteral("Köt. sz.::"));
            for (int k = 0; k < int(captions.size()); ++k) {
                const int n = ++printedBooks;
                QCOMPARE(valueAfter(page, QStringLiteral("Köt. sz.::"), k), QString::number(n));
                QCOMPARE(valueAfter(page, QStringLiteral("ISBN:"), k),
                         QString(QStringLiteral("963-00-000") + QString::number(n)));
                QCOMPARE(valueAfter(page, QStringLiteral("Nyelv:"), k), QStringLiteral("magyar"));
                QCOMPARE(valueAfter(page, QStringLiteral("Formátum:"), k), QStringLiteral("A5"));
            }
        }
        // Catches books missing from the end, and for the empty table it demands that no book line
        // was printed at all, since the inner loop then checks nothing.
        QCOMPARE(printedBooks, books);
        if (qEnvironmentVariableIsSet("POLCARO_BROWSE_PDF_DIR") && books > 0) {
            const QString dir = qEnvironmentVariable("POLCARO_BROWSE_PDF_DIR");
            QVERIFY(printing::writePdf(model, dir + QStringLiteral("/book-list.pdf")));
            f.books->sheet().fill(f.dm->Query_Konyv);
            QVERIFY(printing::writePdf(f.books->sheet().buildPages(),
                                       dir + QStringLiteral("/book-sheet.pdf")));
        }
    }

    // After a search, the detail view, the sheet and the list work on the rows found.
    void listAfterSearchHoldsTheRowsFound() {
        insertBook(fullBook(1));
        insertBook(fullBook(2));
        insertBook(fullBook(3));
        books::TForm50& w = f.books->browse();
        w.show();
        // The answer is queued before search() asks for it. The lower-case text must still find
        // "Szerző 2", so the search ignores case.
        f.dialogs->answerPrompt(QStringLiteral("szerző 2"));
        w.search();
        QCOMPARE(w.countText(), QStringLiteral("1"));
        f.previewer->clear();
        f.books->list().preview(*f.previewer);
        const printing::PageModel& model = f.previewer->lastPages();
        QCOMPARE(model.pageCount(), 1);
        QVERIFY(model.pages[0].findText(QStringLiteral("Könyv 2")));
        QVERIFY(!model.pages[0].findText(QStringLiteral("Könyv 1")));

        // Nothing found: the sheet prints its captions with empty values.
        f.dialogs->answerPrompt(QStringLiteral("nincs ilyen könyv"));
        w.search();
        QCOMPARE(w.countText(), QStringLiteral("0"));
        f.books->sheet().fill(f.dm->Query_Konyv);
        // Copied, not bound to a reference: the page model is a temporary that is gone at the end
        // of this statement.
        const printing::Page page = f.books->sheet().buildPages().pages[0];
        QCOMPARE(valueAfter(page, QStringLiteral("Cím:")), QString());
        QVERIFY(!page.findText(QStringLiteral("Könyv 2")));
        // The next showing lists every book again.
        w.hide();
        w.show();
        QCOMPARE(w.countText(), QStringLiteral("3"));
    }

    // More books than one read of whole rows: the count, the last book, a search and the list
    // of the books found, all as with a few books.
    void moreBooksThanOneRead() {
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < 450; ++i) {
            marks << QStringLiteral("(?, ?)");
            // Three digits with leading zeros make the text order equal the number order, so
            // "Könyv 449" is the last row. Even numbers get "páros", odd ones "páratlan".
            values << QStringLiteral("Könyv %1").arg(i, 3, 10, QLatin1Char('0'))
                   << QStringLiteral("Szerző %1")
                          .arg(i % 2 == 0 ? QStringLiteral("páros") : QStringLiteral("páratlan"));
        }
        f.database->admin().exec(QStringLiteral("INSERT INTO Konyv (CIM, SZERZO) VALUES ") +
                                     marks.join(QLatin1Char(',')),
                                 values);
        books::TForm50& w = f.books->browse();
        w.show();
        QCOMPARE(w.countText(), QStringLiteral("450"));
        w.navigator().click(ui::RecordNavigator::Last);
        books::TForm51& detail = f.books->detail();
        detail.show();
        QCOMPARE(detail.fieldText("CIM"), QStringLiteral("Könyv 449"));
        QCOMPARE(detail.fieldText("SZERZO"), QStringLiteral("Szerző páratlan"));
        detail.hide();

        // "páratlan" does not contain "páros", so exactly the even half of the 450 books matches:
        // 225. The upper-case Á also checks that case is ignored for accented letters.
        f.dialogs->answerPrompt(QStringLiteral("PÁROS"));
        w.search();
        QCOMPARE(w.countText(), QStringLiteral("225"));
        // The cursor stood on the last row before the search, so this shows that a search starts
        // again at the first row found.
        QCOMPARE(f.dm->Query_Konyv.currentRow(), 0);
        QCOMPARE(f.dm->Query_Konyv.value(QStringLiteral("CIM")).toString(),
                 QStringLiteral("Könyv 000"));
        f.previewer->clear();
        f.books->list().preview(*f.previewer);
        // Anchored at both ends, so only whole titles are collected and headings such as "Könyv
        // Adatok Listája" are passed over.
        static const QRegularExpression title(QStringLiteral("^Könyv \\d{3}$"));
        QStringList printed;
        for (const printing::Page& page : f.previewer->lastPages().pages)
            for (const printing::PageText& t : page.texts)
                if (title.match(t.text).hasMatch()) printed << t.text;
        QStringList expected;
        for (int i = 0; i < 450; i += 2)
            expected << QStringLiteral("Könyv %1").arg(i, 3, 10, QLatin1Char('0'));
        // Comparing the whole lists checks order, gaps and repeats across all pages at once.
        QCOMPARE(printed, expected);
    }

    void galleryButtonOnEmptyTable() {
        books::TForm50& w = f.books->browse();
        w.show();
        w.showGallery();
        // Only the last message is compared, so earlier ones would not disturb the check.
        QCOMPARE(
            f.dialogs->said().last(),
            (test::Said{QStringLiteral("Figyelem:"), QStringLiteral("Üres a könyv adattábla !")}));
        QVERIFY(!f.books->gallery().isVisible());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(BookBrowseTest)
#include "tst_BookBrowse.moc"
