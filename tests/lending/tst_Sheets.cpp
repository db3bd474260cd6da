// The lending and return sheets: one page each with the layout of the lending sheet, the values
// in their fixed boxes, the standard page footer, and the PDF. With POLCARO_PRINTING_OUTPUT_DIR
// set, the PDFs are kept there to be looked at.
#include "CapturingPreviewer.h"
#include "lending/LendingSheet.h"
#include "printing/PageOutput.h"
#include "printing/StandardPageFooter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;
using printing::PageText;

namespace {

// Positions on a page are in millimetres from the paper's edge, so a layout coordinate needs this
// margin added before it is compared.
constexpr double kMargin = 10.0;
constexpr double kHeader = 17.7;  // the page header's height; the detail band begins below it
// Tolerance of the position checks: half of the last decimal given in the layout, so 23.3 accepts
// 23.25 to 23.35.
constexpr double kMm = 0.05;

// The return time stays unset, as on a lending sheet; a test that builds a return sheet sets it on
// its own copy.
SheetData sample() {
    SheetData d;
    d.company = QStringLiteral("Városi Könyvtár");
    d.title = QStringLiteral("Egri csillagok");
    d.author = QStringLiteral("Gárdonyi Géza");
    d.isbn = QStringLiteral("963-11-1111-1");
    d.edition = QStringLiteral("2. kiadás");
    d.year = QStringLiteral("1998");
    d.bookCondition = QStringLiteral("jó, a borító kissé kopott");
    d.name = QStringLiteral("Kiss Anna");
    d.membershipNumber = QStringLiteral("A0000000001");
    d.address = QStringLiteral("7621 Pécs, Széchenyi tér 1.");
    d.phone = QStringLiteral("72/123-456");
    d.takeAwayTime = QStringLiteral("2024.05.17 10:30:00");
    return d;
}

// Returns a reference into the page, so the page must outlive it. A missing text ends the whole
// test program through qFatal, because a helper that has to return a reference cannot leave the
// calling test as QVERIFY does.
const PageText& text(const printing::Page& page, const QString& t) {
    const PageText* found = page.findText(t);
    if (!found) qFatal("missing text on the sheet: %s", qPrintable(t));
    return *found;
}

}  // namespace

// The tests share no fixture: each builds its own sheets and data, so they can run alone or in any
// order.
class SheetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both sheets: one portrait page; title, company, captions and values where the layout puts
    // them, in their fonts; the date and time of the build; the standard footer.
    void layout_data() {
        QTest::addColumn<bool>("returnSheet");
        QTest::newRow("lending") << false;
        QTest::newRow("return") << true;
    }
    void layout() {
        QFETCH(bool, returnSheet);
        std::unique_ptr<LendingSheet> sheet;
        if (returnSheet)
            sheet = std::make_unique<TQuickReport30>();
        else
            sheet = std::make_unique<TQuickReport22>();
        // A fixed clock makes the printed build time predictable. It differs from the take-away
        // time, 10:30:00, so that a search by text tells the two apart.
        sheet->setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(10, 31, 5)); });
        SheetData d = sample();
        if (returnSheet) d.returnTime = QStringLiteral("2024.05.30 16:00:00");
        test::CapturingPreviewer previewer;
        sheet->fillAndPreview(d, previewer);
        const QString title = returnSheet ? QStringLiteral("Visszavételezési lap")
                                          : QStringLiteral("Kölcsönzési lap");
        QCOMPARE(previewer.previews().back().title, title);
        const printing::PageModel& model = previewer.lastPages();
        QCOMPARE(model.orientation, printing::PageOrientation::Portrait);
        QCOMPARE(model.pageCount(), 1);
        const printing::Page& page = model.pages[0];

        // Only x gets the margin here; y is taken as measured from the paper's top, and inDetail
        // adds the vertical offsets.
        const auto at = [&](const QString& t, double x, double y) {
            const QRectF r = text(page, t).rect;
            return qAbs(r.left() - (kMargin + x)) < kMm && qAbs(r.top() - y) < kMm;
        };
        // For "Egri csillagok" at 23.3, 8.5 the expected left is 10 + 23.3 = 33.3 and the expected
        // top 10 + 17.7 + 8.5 = 36.2.
        const auto inDetail = [&](const QString& t, double x, double y) {
            return at(t, x, kMargin + kHeader + y);
        };
        QVERIFY(qAbs(text(page, title).rect.top() - kMargin) < kMm);
        // 105 is half the 210 mm width of A4. The centre is compared more loosely than an edge.
        QVERIFY(qAbs(text(page, title).rect.center().x() - 105.0) < 0.3);
        QVERIFY(qAbs(text(page, "Városi Könyvtár").rect.top() - (kMargin + 10.1)) < kMm);
        QVERIFY(qAbs(text(page, "Városi Könyvtár").rect.center().x() - 105.0) < 0.3);
        const std::tuple<const char*, double, double> placed[] = {
            {"Könyv adatok:", 4.2, 2.1},
            {"Egri csillagok", 23.3, 8.5},
            {"Szerző:", 4.2, 14.8},
            {"Gárdonyi Géza", 23.3, 14.8},
            {"963-11-1111-1", 23.3, 20.9},
            {"2. kiadás", 23.3, 27.0},
            {"Kiadás éve:", 4.2, 33.1},
            {"1998", 23.3, 33.1},
            {"Kölcsönző személy adatai:", 4.2, 59.3},
            {"Kiss Anna", 29.6, 65.6},
            {"Tagsági szám::", 4.2, 71.7},
            {"A0000000001", 29.6, 71.7},
            {"7621 Pécs, Széchenyi tér 1.", 29.6, 77.8},
            {"72/123-456", 29.6, 83.9},
            {"Kölcsönzés adatai:", 4.2, 101.6},
            {"Elvitel időpontja:", 4.2, 116.7},
            {"2024.05.17 10:30:00", 46.0, 116.7},
            {"Visszavétel időpontja:", 4.2, 127.0}};
        // The text itself is the failure message, so a misplaced entry of the table is named.
        for (const auto& [t, x, y] : placed) QVERIFY2(inDetail(QString::fromUtf8(t), x, y), t);
        QVERIFY(inDetail(returnSheet ? "Lezárt !!!" : "Nyitott !!!", 25.1, 143.9));
        if (returnSheet) QVERIFY(inDetail("2024.05.30 16:00:00", 46.0, 127.0));
        // Two rules of 140 hyphens and two signature lines of 62, "Átadó" and "Átvevő" centred
        // under them.
        QCOMPARE(int(page.findTexts(QString(140, '-')).size()), 2);
        // The search has to match whole texts for this count to be two, since the longer rules
        // contain 62 hyphens as well. The checks below also rely on the order: the giver's line
        // first, the receiver's second.
        const auto signatures = page.findTexts(QString(62, '-'));
        QCOMPARE(int(signatures.size()), 2);
        QVERIFY(qAbs(text(page, "Átadó").rect.center().x() - signatures[0]->rect.center().x()) <
                0.3);
        QVERIFY(qAbs(text(page, "Átvevő").rect.center().x() - signatures[1]->rect.center().x()) <
                0.3);
        QVERIFY(qAbs(signatures[1]->box.left() - (kMargin + 119.1)) < kMm);
        // The moment of the build, centred, and the footer at the bottom.
        const PageText& built = text(page, "2024.05.17 10:31:05");
        QVERIFY(qAbs(built.rect.top() - (kMargin + kHeader + 230.7)) < kMm);
        // 277 is the A4 height of 297 less both margins. Adding the top margin gives 287, the
        // lower edge of the printable area, and the footer's height taken from that is where the
        // footer band begins.
        QVERIFY(text(page, "Polcaro").rect.top() >
                277.0 - printing::kStandardFooterHeightMm + kMargin);

        // The description holds family, size and styles in one string, so an unwanted style fails
        // the comparison just as a missing one does.
        const auto font = [&](const QString& t) { return text(page, t).font.describe(); };
        QCOMPARE(font(title), QStringLiteral("Arial 16 bold underline"));
        QCOMPARE(font("Városi Könyvtár"), QStringLiteral("Arial 10"));
        QCOMPARE(font("Könyv adatok:"), QStringLiteral("Arial 10 bold italic underline"));
        QCOMPARE(font("Egri csillagok"), QStringLiteral("Arial 10 bold"));
        QCOMPARE(font("Gárdonyi Géza"), QStringLiteral("Arial 10"));
        QCOMPARE(font("Kiss Anna"), QStringLiteral("Arial 10 bold"));
        QCOMPARE(font("2024.05.17 10:30:00"), QStringLiteral("Arial 10 bold"));
        QCOMPARE(font(returnSheet ? "Lezárt !!!" : "Nyitott !!!"), QStringLiteral("Arial 14 bold"));
        QCOMPARE(font("Átvevő"), QStringLiteral("Arial 10 italic"));
        QCOMPARE(font("2024.05.17 10:31:05"), QStringLiteral("Arial 11 bold italic"));
    }

    // A value longer than its box wraps at blanks and is cut where the box ends: the narrow
    // ISBN box keeps one line, the condition two.
    void valuesStayInTheirBoxes() {
        TQuickReport22 sheet;
        SheetData d = sample();
        d.edition = QStringLiteral("átdolgozott bővített kiadás");
        d.bookCondition = QStringLiteral("kopott ").repeated(60);
        test::CapturingPreviewer previewer;
        sheet.fillAndPreview(d, previewer);
        const printing::Page& page = previewer.lastPages().pages.at(0);
        // Each printed line is a text of its own, so the full edition is found only if it was not
        // broken.
        QVERIFY(!page.findText(d.edition));
        // The window below is 6.0 high from this top at 54.7. The next row, the year, begins 6.1
        // lower, so a second edition line would be counted but the year is not.
        const double editionTop = kMargin + kHeader + 27.0;
        int editionLines = 0, conditionLines = 0;
        for (const PageText& t : page.texts) {
            // Keeps the column of the book's values at 33.3 and leaves out the captions and the
            // person's values, which start elsewhere.
            if (qAbs(t.rect.left() - (kMargin + 23.3)) > kMm) continue;
            if (t.rect.top() >= editionTop - kMm && t.rect.top() < editionTop + 6.0) {
                ++editionLines;
                QVERIFY(t.rect.right() <= kMargin + 23.3 + 29.9 + kMm);
            }
            // Counted at any height, so a third line running out of the box would show up too.
            if (t.text.startsWith(QStringLiteral("kopott"))) ++conditionLines;
        }
        QCOMPARE(editionLines, 1);
        QCOMPARE(conditionLines, 2);
    }

    // The sheets as PDF: one A4 page each.
    void pdf() {
        const QString kept = qEnvironmentVariable("POLCARO_PRINTING_OUTPUT_DIR");
        QTemporaryDir temp;
        TQuickReport22 lending;
        TQuickReport30 back;
        // One record serves both sheets, and the return time set in the loop stays in it. The
        // lending sheet must therefore come first in the table.
        SheetData d = sample();
        const std::pair<printing::ReportTemplate*, const char*> sheets[] = {
            {&lending, "lending_sheet.pdf"}, {&back, "return_sheet.pdf"}};
        for (const auto& [sheet, name] : sheets) {
            // The cast is unchecked: every template in the table has to be a LendingSheet.
            auto* s = static_cast<LendingSheet*>(sheet);
            if (sheet == &back) d.returnTime = QStringLiteral("2024.05.30 16:00:00");
            // The values must be in the sheet before buildPages lays them out.
            s->fill(d);
            const QString path = (kept.isEmpty() ? temp.path() : kept) + '/' + name;
            QString error;
            QVERIFY2(printing::writePdf(sheet->buildPages(), path, &error), qPrintable(error));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Latin-1 turns each byte into one character, so the binary parts do not disturb the
            // searches.
            const QString pdf = QString::fromLatin1(file.readAll());
            QVERIFY(pdf.startsWith("%PDF-"));
            // Counts page objects only; the page tree's "/Type /Pages" does not match.
            QCOMPARE(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 1);
            // The layout asks for Arial, yet the PDF must name Liberation Sans, so this check
            // depends on the fonts available where it runs.
            QVERIFY(pdf.contains("LiberationSans-Bold"));
        }
    }
};

// Laying out text with fonts needs the GUI application object that this main creates.
QTEST_MAIN(SheetsTest)
#include "tst_Sheets.moc"
