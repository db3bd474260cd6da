// The library catalogue button of both book windows against a Zebra server the test starts:
// the list of hits, taking one over (empty fields filled, a filled one replaced only when the
// user agrees, the modify window's title kept), storing the book afterwards, and a program
// with no catalogue configured.
#include "../catalogue/CatalogueRecords.h"
#include "BookFixture.h"
#include "Screenshot.h"
#include "ZebraServer.h"
#include "books/RecordLookupWindow.h"

#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

namespace {
const QString kTaken = QStringLiteral("Adatok átvéve a katalógusból !");

// Flattens the table into one string per row so a whole list can be compared at once and a failure
// shows the row at fault. Cells are joined with '|', so a row reads
// "title|author|publisher|year|ISBN|catalogue". item() is dereferenced unchecked: the list must
// have an item in each cell, empty ones included.
QStringList rows(const QTableWidget* list) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->item(r, c)->text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
}  // namespace

// Drives the real windows against a real server: initTestCase fills and starts Zebra once, init()
// starts the program's fixture anew for each test with settings naming that server, and lookUp()
// plays the user in the modal hit list. Answers to questions are queued in f.dialogs before the
// step that asks them, and what was asked or said is compared afterwards.
class RecordLookupWindowTest : public QObject {
    Q_OBJECT
    BookFixture f;
    std::unique_ptr<test::ZebraServer> zebra;

    // Needs the running fixture server: the targets are built from zebra, so initTestCase must
    // have made it before init() calls this. MARC21 stands before UNIMARC, the order in which
    // takeIntoNewBook expects the hits.
    Settings lookupSettings() const {
        Settings s;
        s.lookupTargets = {zebra->target(QStringLiteral("Zebra MARC21"), "marc21", "MARC21"),
                           zebra->target(QStringLiteral("Zebra UNIMARC"), "unimarc", "UNIMARC")};
        s.lookupTimeoutSeconds = 5;
        return s;
    }

    // Presses the catalogue button; `inside` runs while the list shows (after its first
    // search) and must close it.
    void lookUp(BookEntryWindow& w, std::function<void(RecordLookupWindow&)> inside) {
        // Registered before lookUpRecord(), because that call does not come back until the list is
        // closed. `inside` is captured by value, the window by reference. The QtTest macros in
        // here return from the lambda, not from the test method, so if the list never becomes
        // visible `inside` is not run.
        test::whileModal([&w, inside] {
            RecordLookupWindow& list = w.recordLookupWindow();
            QTRY_VERIFY(list.isVisible());
            QCoreApplication::processEvents();  // the search queued on opening
            inside(list);
        });
        w.lookUpRecord();
    }

private Q_SLOTS:
    void initTestCase() {
        test::useProgramStyleForScreenshots();
        f.createDatabase(QStringLiteral("books_record_lookup"));
        zebra = std::make_unique<test::ZebraServer>();
        // Two records with the same title and author, told apart by subtitle and ISBN, so one
        // catalogue gives two hits for a title and the tests can tell which was taken.
        zebra->addRecords(
            QStringLiteral("marc21"), false,
            test::isoBytes(
                {test::marc21Book(QStringLiteral("963-07-1234-5"),
                                  QStringLiteral("Egri csillagok"), QStringLiteral("regény"),
                                  QStringLiteral("Gárdonyi Géza")),
                 test::marc21Book(QStringLiteral("963-07-5555-5"),
                                  QStringLiteral("Egri csillagok"), QStringLiteral("képregény"),
                                  QStringLiteral("Gárdonyi Géza"))}));
        // The same title again, so a title search reaches this catalogue too, but with an ISBN of
        // its own: searching 963-11-2222-1 must give this record alone.
        zebra->addRecords(
            QStringLiteral("unimarc"), true,
            test::isoBytes({test::unimarcBook(QStringLiteral("963-11-2222-1"),
                                              QStringLiteral("Egri csillagok"),
                                              QStringLiteral("hangoskönyv"),
                                              QStringLiteral("Gárdonyi"), QStringLiteral("Géza"))}));
        zebra->start();
    }
    void init() { f.start(lookupSettings()); }
    // Hides both windows before the fixture stops. stop() reports false when a scripted answer is
    // left over, so a test that queues an answer for a question that never comes fails here, after
    // its own body has passed.
    void cleanup() {
        f.windows->newBook().hide();
        f.windows->modifyBook().hide();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() {
        zebra.reset();
        f.dropDatabase();
    }

    // A title finds the hits of both catalogues; the second is taken over into an empty
    // window, which then stores it as a new book.
    void takeIntoNewBook() {
        TForm24& w = f.windows->newBook();
        w.show();
        w.form().setText("CIM", "Egri csillagok");
        // The one filled field, CIM, differs from the record, so one question is coming; the empty
        // fields are filled without asking.
        f.dialogs->answerNo();
        lookUp(w, [](RecordLookupWindow& list) {
            QCOMPARE(list.titleEdit()->text(), QStringLiteral("Egri csillagok"));
            QCOMPARE(rows(list.hitList()),
                     (QStringList{"Egri csillagok : regény|Gárdonyi Géza|Szépirodalmi Kiadó|2005|"
                                  "963-07-1234-5|Zebra MARC21",
                                  "Egri csillagok : képregény|Gárdonyi Géza|Szépirodalmi Kiadó|"
                                  "2005|963-07-5555-5|Zebra MARC21",
                                  "Egri csillagok : hangoskönyv|Gárdonyi Géza|Jelenkor|1998|"
                                  "963-11-2222-1|Zebra UNIMARC"}));
            QCOMPARE(list.problemsText(), QString());
            // Rows count from 0, so this is the "képregény" record. Its ISBN, 963-07-5555-5, is
            // checked in the form below and proves that the selected hit was taken, not the first.
            list.hitList()->selectRow(1);
            test::screenshot(list, QStringLiteral("record-lookup"));
            list.take();
        });
        // The title typed differs from the record's: the user keeps it.
        QCOMPARE(f.dialogs->questions(),
                 QStringList{"A(z) „Cím” mező már ki van töltve („Egri csillagok”). Felülírjuk "
                             "a katalógus adatával („Egri csillagok : képregény”) ?"});
        QCOMPARE(f.dialogs->messages(), QStringList{kTaken});
        BookForm& form = w.form();
        QCOMPARE(form.text("CIM"), QStringLiteral("Egri csillagok"));
        QCOMPARE((QStringList{form.text("SZERZO"), form.text("KIADAS"), form.text("KIADO"),
                              form.text("KIADEV"), form.text("OLDALSZ"), form.text("ISBN"),
                              form.text("NYELV"), form.text("KSZO")}),
                 (QStringList{"Gárdonyi Géza", "3. kiad.", "Szépirodalmi Kiadó", "2005", "412",
                              "963-07-5555-5", "magyar", "történelmi regény, török hódoltság"}));
        // The description is put together from record data with no field of its own: the place and
        // the series on a line each, then an empty line and the summary.
        QCOMPARE(form.description()->toPlainText(),
                 QStringLiteral("Megjelenés helye: Budapest\nSorozat: Magyar remekírók ; 12\n\n"
                                "Eger ostroma 1552-ben; Dobó István és a hős védők."));
        f.dialogs->clear();
        QVERIFY(w.store());
        // Line ends change on the way to the database: each "\n" of the editor becomes "\r\n" and
        // a closing "\r\n" is added, so "a\nb" is stored as "a\r\nb\r\n".
        QCOMPARE(f.books("CIM, SZERZO, KIADO, OLDALSZ, ISBN, NYELV, LEIRAS"),
                 QStringList{"Egri csillagok|Gárdonyi Géza|Szépirodalmi Kiadó|412|963-07-5555-5|"
                             "magyar|Megjelenés helye: Budapest\r\nSorozat: Magyar remekírók ; "
                             "12\r\n\r\nEger ostroma 1552-ben; Dobó István és a hős védők.\r\n"});
        // Storing the book also enters its publisher in the Kiado table.
        QCOMPARE(f.column("Kiado", "NEV"), QStringList{"Szépirodalmi Kiadó"});
    }

    // The modify window: the ISBN searches alone, the title stays, a differing author is
    // replaced when the user says Yes, the description kept when No.
    void takeIntoModifiedBook() {
        // The values are chosen by what they should trigger: author and description differ from
        // the record and bring a question each, the publisher is equal and brings none, the
        // missing year is filled silently, and the differing title is left alone without a
        // question.
        f.insertBook({{"CIM", "Egri"}, {"SZERZO", "Valaki"}, {"ISBN", "963-11-2222-1"},
                      {"KIADO", "Jelenkor"}, {"LEIRAS", "saját\r\n"}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
        // Makes the inserted book the current row before the modify window is shown; the ISBN
        // expected in the list comes from it.
        f.dm->tbl_Konyv.first();
        TForm25& w = f.windows->modifyBook();
        w.show();
        // Answers are used in the order queued: Yes goes to the author, No to the description.
        // Swapping the two lines would reverse both results.
        f.dialogs->answerYes();
        f.dialogs->answerNo();
        lookUp(w, [](RecordLookupWindow& list) {
            QCOMPARE(list.isbnEdit()->text(), QStringLiteral("963-11-2222-1"));
            QCOMPARE(rows(list.hitList()),
                     QStringList{"Egri csillagok : hangoskönyv|Gárdonyi Géza|Jelenkor|1998|"
                                 "963-11-2222-1|Zebra UNIMARC"});
            // No row is selected first: a single hit can be taken as the list stands.
            list.take();
        });
        QCOMPARE(f.dialogs->questions(),
                 (QStringList{"A(z) „Szerző” mező már ki van töltve („Valaki”). Felülírjuk a "
                              "katalógus adatával („Gárdonyi Géza”) ?",
                              "A(z) „Leírás” mező már ki van töltve („saját”). Felülírjuk a "
                              "katalógus adatával („Megjelenés helye: Pécs\nSorozat: Osiris "
                              "klasszikusok\n\nÁdám álmai az emberiség történetén át.”) ?"}));
        QCOMPARE(w.form().text("CIM"), QStringLiteral("Egri"));
        QCOMPARE(w.form().text("SZERZO"), QStringLiteral("Gárdonyi Géza"));
        QCOMPARE(w.form().text("KIADEV"), QStringLiteral("1998"));
        // The stored "saját\r\n" appears without its closing line end, the reverse of what storing
        // adds.
        QCOMPARE(w.form().description()->toPlainText(), QStringLiteral("saját"));
    }

    // Cancelling the list, an empty query and a search without hits change nothing.
    void nothingTaken() {
        TForm24& w = f.windows->newBook();
        w.show();
        w.form().setText("ISBN", "000-0-00-000000-0");
        lookUp(w, [this](RecordLookupWindow& list) {
            QCOMPARE(list.hitList()->rowCount(), 0);
            QCOMPARE(list.problemsText(),
                     QStringLiteral("Egyik katalógusban sem található ilyen könyv !"));
            // With no hit to take, this gives the first message and leaves the list open, so the
            // emptied query can be tried in the same window.
            list.take();
            list.isbnEdit()->clear();
            list.search();
            QCOMPARE(f.dialogs->messages(),
                     (QStringList{"Válasszon egy találatot a listából !",
                                  "Adja meg az ISBN számot, vagy a címet és a szerzőt !"}));
            list.finish();
        });
        // Still the two messages from inside the list: closing it with finish() does not announce
        // a takeover.
        QCOMPARE(f.dialogs->messages().size(), 2);
        QCOMPARE(w.form().text("CIM"), QString());
    }

    // Without a configured catalogue no list opens and nothing is contacted.
    void noTargetConfigured() {
        // init() has already started the fixture with both catalogues, so it is restarted with
        // default settings, whose target list is empty.
        f.stop();
        f.start(Settings{});
        TForm24& w = f.windows->newBook();
        w.show();
        w.form().setText("ISBN", "963-07-1234-5");
        // Called directly, not through lookUp(), which would wait for a list that does not open
        // here.
        w.lookUpRecord();
        QCOMPARE(f.dialogs->messages(), QStringList{BookEntryWindow::noLookupTargetText()});
        QCOMPARE(f.dialogs->said().last().caption, QStringLiteral("Polcaro"));
        QCOMPARE(w.form().text("CIM"), QString());
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(RecordLookupWindowTest)
#include "tst_RecordLookupWindow.moc"
