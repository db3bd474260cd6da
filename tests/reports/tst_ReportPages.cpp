// The page dump of every report template of the lending, book and master-data windows against
// its committed reference: a change that moves, resizes or restyles anything on a printed page
// fails here with the lines that changed, until the new dump is accepted
// (POLCARO_UPDATE_REFERENCES=1, see tests/reports/CMakeLists.txt). The values are fixed and the
// clock stands still, so a dump changes only with the template.
#include "../books/BrowseFixture.h"
#include "ReferenceFile.h"
#include "circulation/LabelSheet.h"
#include "circulation/ReminderLetters.h"
#include "lending/LendingRecordSheet.h"
#include "lending/LendingSheet.h"
#include "masterdata/MembershipCard.h"
#include "printing/PageModelDump.h"
#include "statistics/StatisticsReport.h"
#include "test_config.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::test;

namespace {

// A plain function, so that it can be handed to setClock as it is and also called where a date
// value is needed.
QDateTime fixedMoment() {
    return QDateTime(QDate(2024, 5, 17), QTime(10, 31, 5));
}

// The name is often the data tag of a test row, so renaming such a row also means renaming its
// reference file.
QString referencePath(const QString& name) {
    return QStringLiteral(POLCARO_REPORT_PAGES_DIR "/") + name + QStringLiteral(".txt");
}

// Sets the clock before building, because the pages take their time from it. The report must be
// filled by then, as the pages are built at once.
QString dump(printing::ReportTemplate& report) {
    report.setClock(fixedMoment);
    return printing::dumpPageModel(report.buildPages());
}

// Long enough to wrap in the wider boxes and to be cut in the narrow ones.
const QString kLongText = QStringLiteral(
    "Hosszú szöveg, amely a keskeny mezőben nem fér el, a széles mezőben pedig több sorba "
    "tördelődik a szóközöknél");

// Fills just one of the two closing dates: the return time for a return sheet, the due date for a
// lending sheet. The other stays at its default, so each reference also shows how its sheet treats
// the field it was not given.
lending::SheetData sheetSample(bool returned) {
    lending::SheetData d;
    d.company = QStringLiteral("Városi Könyvtár");
    d.title = QStringLiteral("Egri csillagok");
    d.author = QStringLiteral("Gárdonyi Géza");
    d.isbn = QStringLiteral("963-11-1111-1");
    d.edition = QStringLiteral("2. kiadás");
    d.year = QStringLiteral("1998");
    d.bookCondition = kLongText;
    d.name = QStringLiteral("Kiss Anna");
    d.membershipNumber = QStringLiteral("A0000000001");
    d.address = QStringLiteral("7621 Pécs, Széchenyi tér 1.");
    d.phone = QStringLiteral("72/123-456");
    d.takeAwayTime = QStringLiteral("2024.05.17 10:30:00");
    if (returned)
        d.returnTime = QStringLiteral("2024.05.30 16:00:00");
    else
        d.dueDate = QStringLiteral("2024.06.07");
    return d;
}

// Names are matched to values by position, so a column added or moved here needs the same change
// in both book rows of seedBooksAndLendings.
const QStringList kBookColumns = {"CIM",     "SZERZO", "KIADAS",    "KIADEV", "ISBN",
                                  "ALLAPOT", "LEIRAS", "MEGTALALH", "KVE",    "SVE"};
// The lending rows below follow this order too, with thirteen values each.
const QStringList kLendingColumns = {
    "KINEK_NEV",       "KINEK_TAGS_SZAM", "KONYV_CIM",       "KONYV_SZERZO",    "KONYV_ISBN",
    "ELVITEL_DATIDOP", "ELVITEL_ALLAPOT", "VISSZAH_DATIDOP", "VISSZAH_ALLAPOT", "EGYEB",
    "SELEJTEZVE",      "SELEJTEZVE_DAT",  "STORNVA"};

}  // namespace

// One fixture serves the whole class. The database is made once and dropped at the end, while
// start and stop run around every test function and every data row.
class ReportPagesTest : public QObject {
    Q_OBJECT
    BrowseFixture f;

    // Each table of books and lendings gets two contrasting rows, so that one list dump shows both
    // states of the flags, filled and null fields, and short and long text.
    void seedBooksAndLendings() {
        f.insert("Konyv", kBookColumns,
                 {"Egri csillagok", "Gárdonyi Géza", "2. kiadás", "1998", "963-11-1111-1",
                  kLongText, "Regény a török ostromról.\r\nMásodik sor.", "polc 3", true, false});
        // The null description and the swapped flags set this book apart from the first one.
        f.insert("Konyv", kBookColumns,
                 {"Tüskevár", "Fekete István", "1. kiadás", "1957", "963-22-2222-2", "jó",
                  QVariant(), "polc 4", false, true});
        f.insert("KOSZ", {"NEV", "CIM", "TELEFON", "TAGS_SZAM"},
                 {"Kiss Anna", "7621 Pécs, Széchenyi tér 1.", "72/123-456", "A0000000001"});
        // A lending still open: its return time and return condition are null. The next row has
        // both filled, along with the discard date.
        f.insert("Kolcsonzes", kLendingColumns,
                 {"Kiss Anna", "A0000000001", "Egri csillagok", "Gárdonyi Géza", "963-11-1111-1",
                  "2024.05.17 10:30:00", "jó", QVariant(), QVariant(), "megjegyzés", false,
                  QVariant(), false});
        f.insert("Kolcsonzes", kLendingColumns,
                 {"Nagy Béla", "B0000000002", "Tüskevár", "Fekete István", "963-22-2222-2",
                  "2024.01.02 09:00:00", "jó", "2024.01.20 12:00:00", "kopott", QVariant(), true,
                  "2024.02.01", true});
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("report_pages")); }
    void init() { f.start(); }
    // Runs after a failed test too, so windows left open do not reach the next one. They are
    // closed before the fixture stops, and an answer still queued fails the test, since it means
    // an expected question was never asked.
    void cleanup() {
        QApplication::closeAllWindows();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // The lending and return sheets of the desk windows, filled as the windows fill them.
    void deskSheets_data() {
        QTest::addColumn<bool>("returned");
        // The tag doubles as the name of the reference file.
        QTest::newRow("lending_sheet") << false;
        QTest::newRow("return_sheet") << true;
    }
    void deskSheets() {
        QFETCH(bool, returned);
        // Both sheets are filled and dumped through their common base class, so only the choice of
        // template differs between the two rows.
        std::unique_ptr<lending::LendingSheet> sheet;
        if (returned)
            sheet = std::make_unique<lending::TQuickReport30>();
        else
            sheet = std::make_unique<lending::TQuickReport22>();
        sheet->fill(sheetSample(returned));
        POLCARO_COMPARE_REFERENCE(dump(*sheet),
                                  referencePath(QString::fromLatin1(QTest::currentDataTag())));
    }

    // The lending browse window's sheet of one lending and its list of the lendings shown.
    void lendingBrowseTemplates() {
        // The rows have to be in the database before listAll() runs its query, or the list would
        // be built without them.
        seedBooksAndLendings();
        lending::TForm49& w = f.lendings->browse();
        w.listAll();
        // The sheet is filled from the record the query stands on, so the cursor is put on the
        // first one to make the choice definite.
        f.dm->Query_Kolcs.first();
        f.lendings->sheet().fill(lending::lendingSheetData(f.dm->Query_Kolcs, *f.dialogs));
        POLCARO_COMPARE_REFERENCE(dump(f.lendings->sheet()), referencePath("lending_record"));
        POLCARO_COMPARE_REFERENCE(dump(f.lendings->list()), referencePath("lending_list"));
    }

    // The book browse window's book sheet and book list.
    void bookBrowseTemplates() {
        seedBooksAndLendings();
        // The same order as for lendings: seed, list, go to the first record, then fill the sheet
        // from it.
        f.books->browse().listAll();
        f.dm->Query_Konyv.first();
        f.books->sheet().fill(f.dm->Query_Konyv);
        POLCARO_COMPARE_REFERENCE(dump(f.books->sheet()), referencePath("book_sheet"));
        POLCARO_COMPARE_REFERENCE(dump(f.books->list()), referencePath("book_list"));
    }

    // The record and list templates of the five entity browse windows.
    void entityTemplates_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("values");
        // Each tag is used three times in entityTemplates: it selects the browse window and names
        // the "_record" and "_list" references. A new row therefore needs a matching branch there
        // and two reference files.
        QTest::newRow("author") << QStringLiteral("Szerzo")
                                << QStringList{"NEV",        "LEIRAS",  "SZUL_HELY", "ELH_HELY",
                                               "NEMZETISEG", "SZUL_EV", "ELH_EV"}
                                << QVariantList{"Gárdonyi Géza", kLongText, "Agárdpuszta", "Eger",
                                                "magyar",        "1863",    "1922"};
        QTest::newRow("publisher")
            << QStringLiteral("Kiado") << QStringList{"NEV", "CIM", "TEL", "FAX", "EMAIL", "WEB"}
            << QVariantList{"Móra",         "1134 Budapest, Váci út 19.",
                            "1/320-4740",   "1/320-5382",
                            "mora@mora.hu", "www.mora.hu"};
        QTest::newRow("printing_house")
            << QStringLiteral("Nyomda") << QStringList{"NEV", "CIM", "TEL"}
            << QVariantList{"Alföldi Nyomda", "4027 Debrecen, Böszörményi út 6.", "52/515-800"};
        QTest::newRow("supplier") << QStringLiteral("Szallito")
                                  << QStringList{"NEV", "CIM", "ADOSZ", "BANKSZLA"}
                                  << QVariantList{"Könyvház Kft.", "Szeged, Kárász u. 5.",
                                                  "12345678-2-06", "11735005-20512345"};
        QTest::newRow("person") << QStringLiteral("KOSZ")
                                << QStringList{"NEV",       "CIM",      "TELEFON",
                                               "TAGS_SZAM", "TAGS_ERV", "EGYEB"}
                                << QVariantList{"Kiss Anna",  "7621 Pécs, Széchenyi tér 1.",
                                                "72/123-456", "A0000000001",
                                                "2025.12.31", kLongText};
    }
    void entityTemplates() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, values);
        f.insert(table, columns, values);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Stays null when no branch knows the tag, so a new data row without its window stops at
        // the QVERIFY below and not in a null dereference.
        masterdata::EntityBrowseWindow* w = nullptr;
        if (tag == "author") w = &f.masterData->authorBrowse();
        if (tag == "publisher") w = &f.masterData->publisherBrowse();
        if (tag == "printing_house") w = &f.masterData->printingHouseBrowse();
        if (tag == "supplier") w = &f.masterData->supplierBrowse();
        if (tag == "person") w = &f.masterData->personBrowse();
        QVERIFY(w);
        w->listAll();
        // The record is printed through the window's own command, which builds the pages itself,
        // so dump() cannot set the clock for it. It has to be set before printRecord().
        w->recordReport().setClock(fixedMoment);
        w->printRecord();
        // The pages are taken from the previewer that printRecord() handed them to, so this also
        // covers the way from window to preview.
        POLCARO_COMPARE_REFERENCE(printing::dumpPageModel(f.previewer->lastPages()),
                                  referencePath(tag + QStringLiteral("_record")));
        // The list report is a separate template and is built directly; dump() gives it its own
        // clock.
        POLCARO_COMPARE_REFERENCE(dump(w->listReport()),
                                  referencePath(tag + QStringLiteral("_list")));
    }

    // The membership card, the label sheet, the reminder letters and the statistics printout.
    void deskPrintouts() {
        masterdata::MembershipCardReport card;
        // The values are matched to the card's fields by position, so a reordered struct would put
        // them in the wrong places, often without a compile error.
        card.fill({{"Városi Könyvtár", "7621 Pécs", "Széchenyi tér 1.", "Baranya"},
                   "A0000000001",
                   "2025.12.31",
                   "Kiss Anna",
                   kLongText,
                   "Pécs, 2024.05.17"});
        POLCARO_COMPARE_REFERENCE(dump(card), referencePath("membership_card"));

        // The long title beside a short one shows how a label handles text that does not fit.
        const std::vector<circulation::LabelBook> books = {
            {"K0000000001", "Egri csillagok", "polc 3"}, {"K0000000002", kLongText, "polc 4"}};
        // The reference is tied to whichever layout comes first, so putting another one at the
        // front changes this dump.
        POLCARO_COMPARE_REFERENCE(printing::dumpPageModel(circulation::buildLabelSheets(
                                      books, circulation::labelLayouts().front(), 3)),
                                  referencePath("label_sheet"));

        circulation::OverdueBorrower borrower;
        borrower.name = "Kiss Anna";
        borrower.membershipNumber = "A0000000001";
        borrower.address = "7621 Pécs, Széchenyi tér 1.";
        borrower.phone = "72/123-456";
        // The day counts are typed in, not calculated, and agree with the fixed date: from 22
        // March to 17 May is 56 days, from 23 April 24. Moving fixedMoment means changing them as
        // well. The second lending has 0 and an empty date where the first has 1 and 20 April, so
        // both cases are printed.
        borrower.lendings = {
            {1, "Egri csillagok", "Gárdonyi Géza", "2024.03.01 10:00:00", QDate(2024, 3, 22), 56, 1,
             QDate(2024, 4, 20)},
            {2, kLongText, "Fekete István", "2024.04.02 09:00:00", QDate(2024, 4, 23), 24, 0, {}}};
        POLCARO_COMPARE_REFERENCE(
            printing::dumpPageModel(circulation::buildReminderLetters(
                {borrower},
                {{"Városi Könyvtár", "7621 Pécs", "Széchenyi tér 1.", "Baranya"},
                 "Pécs, 2024.05.17"},
                {"Első felszólítás szövege.", "Második felszólítás szövege.", kLongText},
                fixedMoment())),
            referencePath("reminder_letter"));

        // Gives three rows with plain, predictable values: for i = 2 they are "Sor 2", "20" and 2.
        for (int i = 1; i <= 3; ++i)
            f.insert("Stat_tmp", {"SZOV", "NUM", "AZ", "KEYF"},
                     {QStringLiteral("Sor %1").arg(i), QString::number(i * 10), i, "futas"});
        // The rows were inserted behind the table object's back, so it has to read them again
        // before the report is built from it.
        f.dm->tbl_Stat_tmp.refresh();
        statistics::TQuickReport59 statistics(f.dm->tbl_Stat_tmp);
        statistics.subtitle->setCaption(QStringLiteral("Kölcsönzések"));
        POLCARO_COMPARE_REFERENCE(dump(statistics), referencePath("statistics"));
    }
};

// The generated main creates the application object before the test class, which the fixture
// member and the windows depend on.
QTEST_MAIN(ReportPagesTest)
#include "tst_ReportPages.moc"
