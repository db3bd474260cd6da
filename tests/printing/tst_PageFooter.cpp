// The standard page footer: texts, fonts and places on every page.
#include "printing/ReportTemplate.h"
#include "printing/StandardPageFooter.h"

#include <QStandardItemModel>
#include <QTest>

using namespace polcaro::printing;

namespace {

// A fixed time, so that the printed date text can be compared exactly.
const QDateTime kNow(QDate(2024, 5, 17), QTime(10, 30, 5));

// Tolerance in millimetres for positions that depend on measured text widths.
bool near(double a, double b) {
    return qAbs(a - b) < 0.005;
}

}  // namespace

class PageFooterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs footerOnEveryPage once for each row that the function of the same name with
    // _data supplies.
    void footerOnEveryPage_data();
    void footerOnEveryPage();
    void addingTwiceDoesNotDuplicate();
};

void PageFooterTest::footerOnEveryPage_data() {
    QTest::addColumn<int>("orientation");
    // The orientation travels as an int column and is cast back to the enum in the test.
    QTest::newRow("portrait") << int(PageOrientation::Portrait);
    QTest::newRow("landscape") << int(PageOrientation::Landscape);
}

void PageFooterTest::footerOnEveryPage() {
    QFETCH(int, orientation);
    ReportTemplate report(QStringLiteral("Lábléc"), PageOrientation(orientation));
    QStandardItemModel rows(3, 1);
    rows.setHorizontalHeaderLabels({QStringLiteral("NEV")});
    report.bindModel(&rows);
    report.detail(100).addDataText({0, 0}, QStringLiteral("NEV"));
    addStandardPageFooter(report);

    const PageModel pages = report.buildPages(kNow);
    const double width = pages.pageSizeMm().width();
    // Bottom margin 10 mm and footer band 10.6 mm: the band starts at 276.4 mm in portrait and
    // 189.4 mm in landscape.
    const double footerTop = pages.pageSizeMm().height() - 10 - 10.6;
    // Portrait leaves 297 - 20 - 10.6 = 266.4 mm of body, room for two 100 mm bands, so three rows
    // take two pages. Landscape leaves 179.4 mm, room for one band, so they take three.
    QCOMPARE(pages.pageCount(), orientation == int(PageOrientation::Portrait) ? 2 : 3);

    for (const Page& page : pages.pages) {
        // The cells of the model are never filled, so the detail bands print no text and the list
        // below holds the footer's texts alone.
        const QString number = QString::number(page.number);
        QCOMPARE(page.textList(), (QStringList{"2024.05.17 10:30:05", "Polcaro", number, ". oldal",
                                               "https://polcaro.hu"}));
        // The rule along the band's top edge, margin to margin.
        QCOMPARE(page.lines.size(), size_t(1));
        QCOMPARE(page.lines[0].line, QLineF(10, footerTop, width - 10, footerTop));

        const PageText* when = page.findText(QStringLiteral("2024.05.17 10:30:05"));
        const PageText* name = page.findText(QStringLiteral("Polcaro"));
        const PageText* pageNumber = page.findText(number);
        const PageText* pageWord = page.findText(QStringLiteral(". oldal"));
        const PageText* web = page.findText(kMakerWebAddress);

        // The page number is expected to differ from the rest of this line in the second flag
        // only.
        const FontSpec firstLine{QStringLiteral("Arial Narrow"), 10, true, true, false};
        QCOMPARE(when->font, firstLine);
        QCOMPARE(name->font, firstLine);
        QCOMPARE(pageWord->font, firstLine);
        QCOMPARE(pageNumber->font,
                 (FontSpec{QStringLiteral("Arial Narrow"), 10, true, false, false}));
        QCOMPARE(web->font, (FontSpec{QStringLiteral("Arial"), 9, false, false, true}));

        // These four share one line, 1 mm below the top of the band.
        for (const PageText* t : {when, name, pageNumber, pageWord})
            QVERIFY(near(t->rect.top(), footerTop + 1.0));
        QVERIFY(near(when->rect.left(), 10));
        QVERIFY(near(name->rect.center().x(), width / 2));
        QVERIFY(near(pageWord->rect.right(), width - 10));
        // The number ends where ". oldal" begins.
        QVERIFY(near(pageNumber->rect.right(), pageWord->rect.left()));
        QVERIFY(near(web->rect.center().x(), width / 2));
        // The address stands on a second line, clear of the first and still inside the 10.6 mm
        // band.
        QVERIFY(web->rect.top() > when->rect.bottom());
        QVERIFY(web->rect.bottom() <= footerTop + 10.6);
    }
}

void PageFooterTest::addingTwiceDoesNotDuplicate() {
    ReportTemplate report(QStringLiteral("Kétszer"));
    addStandardPageFooter(report);
    addStandardPageFooter(report);
    // There is no detail band here, yet one page with the footer is expected. Five texts and one
    // rule are the content of a single footer; a second copy would double both counts.
    const PageModel pages = report.buildPages(kNow);
    QCOMPARE(pages.pages[0].texts.size(), size_t(5));
    QCOMPARE(pages.pages[0].lines.size(), size_t(1));
}

int runPageFooterTests(int argc, char** argv) {
    PageFooterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PageFooter.moc"
