// Bands on pages: page breaks, headers and footers, binding, captions, cutting, alignment,
// pictures.
#include "printing/ItemModelDataSource.h"
#include "printing/PageOutput.h"
#include "printing/ReportTemplate.h"
#include "printing/TextLayout.h"

#include <QStandardItemModel>
#include <QTest>

using namespace polcaro::printing;

namespace {

// Passed to each buildPages call in place of the current time, so that results don't depend on
// when the tests run.
const QDateTime kNow(QDate(2024, 5, 17), QTime(10, 30, 0));

// Cells read "sor 1", "sor 2" and so on. With zero rows the NEV header is still set, so the column
// stays known. The caller owns the model and keeps it alive while the report prints from it.
std::unique_ptr<QStandardItemModel> names(int rows, const QString& prefix = QStringLiteral("sor")) {
    auto model = std::make_unique<QStandardItemModel>(rows, 1);
    model->setHorizontalHeaderLabels({QStringLiteral("NEV")});
    for (int r = 0; r < rows; ++r)
        model->setData(model->index(r, 0), QStringLiteral("%1 %2").arg(prefix).arg(r + 1));
    return model;
}

// Page header 20 mm, page footer 10 mm, so 247 mm of body per page.
class ListReport : public ReportTemplate {
public:
    // The offsets inside the bands (0 in the header, 2 in the detail, 1 in the footer) return as
    // terms in the positions that the tests expect.
    explicit ListReport(double detailHeight) : ReportTemplate(QStringLiteral("Lista")) {
        pageHeader(20).addLabel({0, 0}, QStringLiteral("Fejléc"));
        detail(detailHeight).addDataText({5, 2}, QStringLiteral("NEV"));
        pageFooter(10).addSystemData({0, 1}, SystemData::PageNumber);
    }
};

// A template with one empty detail band of the given height, for element tests.
class BandReport : public ReportTemplate {
public:
    explicit BandReport(double height = 100) : ReportTemplate(QStringLiteral("Sáv")) {
        band = &detail(height);
    }
    // The band made in the constructor, through which a test adds its own elements before building
    // pages.
    Band* band;
};

// Texts of the body: everything but the header's and footer's.
QStringList bodyTexts(const Page& page) {
    // Removal is by equal text, so a body text that is just the page number would vanish too. Rows
    // such as "sor 1" are not affected on page 1.
    QStringList out = page.textList();
    out.removeAll(QStringLiteral("Fejléc"));
    out.removeAll(QString::number(page.number));
    return out;
}

}  // namespace

class PaginationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boundDetailPaginates_data();
    void boundDetailPaginates();
    void unboundDetailPrintsOnce();
    void subDetailsFollowEachDetail();
    void bandTallerThanPageIsCut();
    void captionPersistsUntilSetAgain();
    void fixedBoxCutsLines_data();
    void fixedBoxCutsLines();
    void wordWrapStaysInBox();
    void alignment_data();
    void alignment();
    void automaticWidthCutAtBandEdge();
    void pictureStretchedIntoFrame();
    void dataTextWithoutSourcePrintsNothing();
    void fieldText_data();
    void fieldText();
    void itemModelSource();
    void landscapeGeometry();
};

void PaginationTest::boundDetailPaginates_data() {
    // An empty source is still expected to give one page, with header and footer but no rows.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // 30 mm bands, 247 mm of body: 8 rows to a page.
    QTest::newRow("empty source") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    // Eight bands take 240 of the 247 mm; a ninth would need 270 and moves to a new page. Twenty
    // rows split into 8, 8 and 4.
    QTest::newRow("full page") << 8 << 1;
    QTest::newRow("one over") << 9 << 2;
    QTest::newRow("many") << 20 << 3;
}

void PaginationTest::boundDetailPaginates() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    ListReport report(30);
    auto model = names(rows);
    report.bindModel(model.get());
    const PageModel model2 = report.buildPages(kNow);
    QCOMPARE(model2.pageCount(), pages);
    QStringList printed;
    for (const Page& page : model2.pages) {
        // Header at the top margin and footer (with its page number) at the bottom of every
        // page, the first and the last included.
        const PageText* header = page.findText(QStringLiteral("Fejléc"));
        QVERIFY(header);
        QCOMPARE(header->rect.top(), 10.0);
        const PageText* number = page.findText(QString::number(page.number));
        QVERIFY2(number, qPrintable(QStringLiteral("page %1").arg(page.number)));
        // Page height less the bottom margin and the footer band, plus the 1 mm offset of the
        // number: 278 mm.
        QCOMPARE(number->rect.top(), 297.0 - 10 - 10 + 1);
        // Rows fill the page from the header down, 30 mm apart.
        const QStringList body = bodyTexts(page);
        // The first row's text lies at 10 + 20 + 2 = 32 mm, the second at 62 mm. The count starts
        // again on each page.
        for (int i = 0; i < body.size(); ++i)
            QCOMPARE(page.findText(body[i])->rect.top(), 10.0 + 20 + 2 + 30 * i);
        QVERIFY(body.size() <= 8);
        printed << body;
    }
    // Collected over all pages, the rows must be complete and in model order, so a page break
    // neither drops nor repeats one.
    QCOMPARE(printed.size(), rows);
    for (int r = 0; r < rows; ++r) QCOMPARE(printed[r], QStringLiteral("sor %1").arg(r + 1));
}

void PaginationTest::unboundDetailPrintsOnce() {
    // No model is bound, and the band is then expected once rather than not at all.
    BandReport report(20);
    report.band->addLabel({0, 0}, QStringLiteral("egyszer"));
    const PageModel pages = report.buildPages(kNow);
    QCOMPARE(pages.pageCount(), 1);
    QCOMPARE(pages.pages[0].textList(), QStringList{"egyszer"});
}

void PaginationTest::subDetailsFollowEachDetail() {
    ListReport report(10);
    auto masters = names(2, QStringLiteral("fő"));
    auto details = names(2, QStringLiteral("al"));
    report.bindModel(masters.get());
    // A bound sub-detail goes through its whole model after each master row and starts again for
    // the next one, hence "al 1", "al 2" after both masters.
    Band& bound = report.addSubDetail(5);
    bound.bindModel(details.get());
    bound.addDataText({10, 0}, QStringLiteral("NEV"));
    report.addSubDetail(5).addLabel({10, 0}, QStringLiteral("vége"));
    const PageModel pages = report.buildPages(kNow);
    QCOMPARE(pages.pageCount(), 1);
    QCOMPARE(bodyTexts(pages.pages[0]),
             (QStringList{"fő 1", "al 1", "al 2", "vége", "fő 2", "al 1", "al 2", "vége"}));
    // Each band starts where the one before ended.
    const auto ends = pages.pages[0].findTexts(QStringLiteral("vége"));
    QCOMPARE(ends.size(), size_t(2));
    // The header ends at 30 mm; the master row adds 10 and the two bound rows 5 each, so the first
    // "vége" is at 50 mm.
    QCOMPARE(ends[0]->rect.top(), 30.0 + 10 + 5 + 5);
    // One complete group is 10 + 5 + 5 + 5 = 25 mm high, which puts the second "vége" at 75 mm.
    QCOMPARE(ends[1]->rect.top(), 30.0 + 25 + 10 + 5 + 5);
}

void PaginationTest::bandTallerThanPageIsCut() {
    ListReport report(10);
    // The three calls are expected to reach one and the same detail band: separate 300 mm bands
    // would not fit the single page and the single clip checked below.
    report.detail(300).addLabel({5, 200}, QStringLiteral("még látszik"));
    report.detail(300).addLabel({5, 260}, QStringLiteral("már nem"));
    report.detail(300).addShape({0, 240, 50, 20});
    const PageModel pages = report.buildPages(kNow);
    // One page: a new page would not have more room. The band is cut at the footer (247 mm of
    // body); the footer still prints.
    QCOMPARE(pages.pageCount(), 1);
    const Page& page = pages.pages[0];
    QVERIFY(page.findText(QStringLiteral("még látszik")));
    // The body ends 247 mm into the band, so the label at 200 is printed and the one at 260 is
    // not.
    QVERIFY(!page.findText(QStringLiteral("már nem")));
    QVERIFY(page.findText(QStringLiteral("1")));
    QCOMPARE(page.rects.size(), size_t(1));
    // The shape spans 240 to 260 mm of the band and crosses the cut, so it stays in the model with
    // a clip: 10 mm margin, 30 mm down, 210 - 20 = 190 wide and 247 high.
    QCOMPARE(page.rects[0].clip, QRectF(10, 30, 190, 247));
}

void PaginationTest::captionPersistsUntilSetAgain() {
    BandReport report;
    LabelElement& label = report.band->addLabel({0, 0}, QStringLiteral("tervezett"));
    QCOMPARE(report.buildPages(kNow).pages[0].textList(), QStringList{"tervezett"});
    label.setCaption(QStringLiteral("beállított"));
    QCOMPARE(report.buildPages(kNow).pages[0].textList(), QStringList{"beállított"});
    // Built a second time without setting anything, to show that building pages doesn't use up the
    // caption.
    QCOMPARE(report.buildPages(kNow).pages[0].textList(), QStringList{"beállított"});
    // An empty caption counts as set: it prints no text and doesn't bring the designed one back.
    label.setCaption(QString());
    QVERIFY(report.buildPages(kNow).pages[0].texts.empty());
}

void PaginationTest::fixedBoxCutsLines_data() {
    QTest::addColumn<double>("heightInLines");
    QTest::addColumn<int>("printed");
    // Height 0 means that the box grows with its lines. Otherwise only whole lines print: 2.5
    // gives two, 0.9 gives none, and an exact fit of 5.0 keeps all five.
    QTest::newRow("automatic height") << 0.0 << 5;
    QTest::newRow("two lines and a bit") << 2.5 << 2;
    QTest::newRow("almost one line") << 0.9 << 0;
    QTest::newRow("room for all") << 5.0 << 5;
}

void PaginationTest::fixedBoxCutsLines() {
    QFETCH(double, heightInLines);
    QFETCH(int, printed);
    const TextStyle style = arial(10);
    // Lines start one spacing apart, but the last needs only its own height. For 2.5 the box is
    // 1.5 spacings plus a line height, while a third line would need 2 spacings plus a line
    // height.
    const double spacing = lineSpacingMm(style.font);
    // A box of n lines holds n-1 spacings and one line height.
    const double height =
        heightInLines <= 0 ? 0 : (heightInLines - 1) * spacing + lineHeightMm(style.font);
    BandReport report;
    report.band->addMemo({10, 10, 100, height}, style)
        .setLines(QStringList{"egy", "kettő", "három", "négy", "öt"});
    const Page page = report.buildPages(kNow).pages[0];
    QCOMPARE(page.textList(), QStringList({"egy", "kettő", "három", "négy", "öt"}).mid(0, printed));
    // The first line starts at 20 mm, the 10 mm margin plus the memo's own 10 mm; each further
    // line is one spacing lower.
    for (int i = 0; i < printed; ++i)
        QVERIFY(qAbs(page.texts[size_t(i)].rect.top() - (20 + i * spacing)) < 1e-9);
}

void PaginationTest::wordWrapStaysInBox() {
    BandReport report;
    const QString text = QStringLiteral(
        "Egy hosszú szöveg, amely a megadott szélességű keretben több sorba tördelődik "
        "szóközöknél.");
    report.band->addLabel({20, 0, 50, 0}, text, arial(10).wrap());
    const Page page = report.buildPages(kNow).pages[0];
    // Makes sure that the text really wrapped; on a single line the checks below would prove
    // little.
    QVERIFY(page.texts.size() > 2);
    QStringList words;
    for (const PageText& line : page.texts) {
        // The 50 mm frame starts 20 mm into the band, so on the page it runs from 30 to 80 mm. The
        // small allowance is for rounding.
        QVERIFY(line.rect.left() >= 30 - 1e-9);
        QVERIFY(line.rect.right() <= 80 + 1e-9);
        words << line.text.split(QLatin1Char(' '));
    }
    // Nothing lost, nothing split inside a word.
    QCOMPARE(words.join(QLatin1Char(' ')), text);
}

void PaginationTest::alignment_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<double>("at");
    // Frame from 20 mm, 100 mm wide, on a band that starts at the 10 mm margin.
    QTest::newRow("left fixed") << int(Align::Left) << false << 100.0 << "left" << 30.0;
    // The frame runs from 30 to 130 mm on the page, with its centre at 80.
    QTest::newRow("right fixed") << int(Align::Right) << false << 100.0 << "right" << 130.0;
    QTest::newRow("centre fixed") << int(Align::Centre) << false << 100.0 << "centre" << 80.0;
    // Automatic width with a given frame width still aligns within that frame, so the expected
    // edges equal those of the fixed rows.
    QTest::newRow("left automatic") << int(Align::Left) << true << 100.0 << "left" << 30.0;
    QTest::newRow("right automatic") << int(Align::Right) << true << 100.0 << "right" << 130.0;
    QTest::newRow("centre automatic") << int(Align::Centre) << true << 100.0 << "centre" << 80.0;
    QTest::newRow("zero width is automatic") << int(Align::Left) << false << 0.0 << "left" << 30.0;
}

void PaginationTest::alignment() {
    QFETCH(int, align);
    QFETCH(bool, automatic);
    QFETCH(double, width);
    QFETCH(QString, edge);
    QFETCH(double, at);
    TextStyle style = arial(10).automaticWidth(automatic);
    style.align = Align(align);
    BandReport report;
    report.band->addLabel({20, 0, width, 0}, QStringLiteral("Középen?"), style);
    // Held as a copy, so the checks below don't depend on how long the page model lives.
    const PageText text = report.buildPages(kNow).pages[0].texts.at(0);
    // The rectangle in the page model is as wide as the text itself, not as the frame; that is why
    // its edges show the alignment.
    QCOMPARE(text.rect.width(), textWidthMm(style.font, QStringLiteral("Középen?")));
    const double measured = edge == QLatin1String("left")    ? text.rect.left()
                            : edge == QLatin1String("right") ? text.rect.right()
                                                             : text.rect.center().x();
    QVERIFY2(qAbs(measured - at) < 1e-9, qPrintable(QString::number(measured)));
}

void PaginationTest::automaticWidthCutAtBandEdge() {
    BandReport report;
    // The label starts at 180 mm on the page, which leaves 20 mm before the right margin at 200.
    report.band->addLabel({170, 0}, QStringLiteral("Ez a szöveg túlfutna a margón"));
    const PageText text = report.buildPages(kNow).pages[0].texts.at(0);
    QVERIFY(text.rect.right() <= 200 + 1e-9);
    QVERIFY(QStringLiteral("Ez a szöveg túlfutna a margón").startsWith(text.text));
    // The full caption has 29 characters, so at least one must have been cut off, and the check
    // above shows that what remains is its beginning.
    QVERIFY(text.text.size() < 29);
}

void PaginationTest::pictureStretchedIntoFrame() {
    BandReport report;
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Columns 0 and 1 turn red in both rows; columns 2 and 3 keep the blue fill.
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 0, 0));
    picture.setPixel(0, 1, qRgb(255, 0, 0));
    picture.setPixel(1, 1, qRgb(255, 0, 0));
    ImageElement& image = report.band->addImage({20, 10, 60, 40});
    QVERIFY(report.buildPages(kNow).pages[0].images.empty());  // nothing assigned yet
    image.assignPicture(picture);
    const PageModel pages = report.buildPages(kNow);
    QCOMPARE(pages.pages[0].images.size(), size_t(1));
    // The frame's position in the band, moved by the 10 mm margins; its size is unchanged.
    QCOMPARE(pages.pages[0].images[0].rect, QRectF(30, 20, 60, 40));
    // Painted: the left half of the frame red, the right half blue, white around it, although
    // the picture's proportions (2:1) differ from the frame's (3:2).
    const QImage page = renderPage(pages, 0, 254);  // 10 dots per mm
    // (The frame spans 300..900 x 200..600 dots; smoothing blends only around the middle.)
    QCOMPARE(page.pixelColor(320, 210), QColor(Qt::red));
    // If the picture kept its 2:1 shape, it would be only 300 dots high at this width, and the
    // samples near the top (210) and the bottom (590) could not both hit it.
    QCOMPARE(page.pixelColor(450, 590), QColor(Qt::red));
    QCOMPARE(page.pixelColor(750, 210), QColor(Qt::blue));
    QCOMPARE(page.pixelColor(880, 590), QColor(Qt::blue));
    // These three points lie five dots outside the left, right and bottom edges of the frame.
    QCOMPARE(page.pixelColor(295, 300), QColor(Qt::white));
    QCOMPARE(page.pixelColor(905, 300), QColor(Qt::white));
    QCOMPARE(page.pixelColor(600, 605), QColor(Qt::white));
}

void PaginationTest::dataTextWithoutSourcePrintsNothing() {
    BandReport report;
    report.band->addDataText({0, 0}, QStringLiteral("NEV"));
    QVERIFY(report.buildPages(kNow).pages[0].texts.empty());
    // With no source at all, the column is reported as unknown while the text just stays empty.
    QCOMPARE(report.unknownColumns(), QStringList{"NEV"});
}

void PaginationTest::fieldText_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("invalid") << QVariant() << "";
    // A null value that still has the string type, unlike the invalid one above; both give an
    // empty text.
    QTest::newRow("null text") << QVariant(QMetaType(QMetaType::QString)) << "";
    QTest::newRow("true") << QVariant(true) << "True";
    QTest::newRow("false") << QVariant(false) << "False";
    // Real numbers get a decimal comma, and a whole one prints without decimals.
    QTest::newRow("real") << QVariant(12.5) << "12,5";
    QTest::newRow("whole real") << QVariant(3925.0) << "3925";
    QTest::newRow("integer") << QVariant(42) << "42";
    // The spaces at both ends must survive: text is not trimmed.
    QTest::newRow("text") << QVariant(QStringLiteral(" szöveg ")) << " szöveg ";
    QTest::newRow("date") << QVariant(QDate(2019, 7, 21)) << "2019.07.21";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2019, 7, 21), QTime(9, 5, 3)))
                               << "2019.07.21 09:05:03";
    // Raw bytes have no text form here and give an empty string.
    QTest::newRow("picture bytes") << QVariant(QByteArray("BM...")) << "";
}

void PaginationTest::fieldText() {
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // The qualified name is needed: inside this class plain fieldText means the test slot, which
    // hides the function under test.
    QCOMPARE(polcaro::printing::fieldText(value), text);
}

void PaginationTest::itemModelSource() {
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("NEV"), QStringLiteral("AR")});
    // Only the second row is filled; the first keeps null cells for the printing check at the end.
    model.setData(model.index(1, 0), QStringLiteral("Kovács"));
    model.setData(model.index(1, 1), 12.5);
    ItemModelDataSource source(&model);
    QCOMPARE(source.rowCount(), 2);
    QCOMPARE(source.columnNames(), (QStringList{"NEV", "AR"}));
    QCOMPARE(source.text(1, QStringLiteral("NEV")), QStringLiteral("Kovács"));
    QCOMPARE(source.text(1, QStringLiteral("AR")), QStringLiteral("12,5"));
    // An unknown column, and a row one past the end, both give an invalid value.
    QVERIFY(!source.value(1, QStringLiteral("NINCS")).isValid());
    QVERIFY(!source.value(2, QStringLiteral("NEV")).isValid());

    BandReport report;
    // Binds a data source directly instead of a model. The source is declared before the report,
    // so it outlives it.
    report.band->bind(&source);
    report.band->addDataText({0, 0}, QStringLiteral("NEV"));
    report.band->addDataText({0, 10}, QStringLiteral("NINCS"));
    // Can be asked before any page is built. NEV is found in the source, so only the other name is
    // listed.
    QCOMPARE(report.unknownColumns(), QStringList{"NINCS"});
    // Rows print from the first to the last; a null value prints nothing.
    QCOMPARE(report.buildPages(kNow).pages[0].textList(), QStringList{"Kovács"});
}

void PaginationTest::landscapeGeometry() {
    ReportTemplate report(QStringLiteral("Fekvő"), PageOrientation::Landscape);
    // Page width 297 mm less two margins of 10 mm.
    QCOMPARE(report.bandWidth(), 277.0);
    report.detail(10).addLabel({0, 0, report.bandWidth()}, QStringLiteral("jobbra"),
                               arial(10).right());
    report.pageFooter(10).addLabel({0, 0}, QStringLiteral("láb"));
    const PageModel pages = report.buildPages(kNow);
    QCOMPARE(pages.pageSizeMm(), QSizeF(297, 210));
    // The label is as wide as the band, so right-aligned text ends at 10 + 277 = 287 mm.
    QVERIFY(qAbs(pages.pages[0].findText(QStringLiteral("jobbra"))->rect.right() - 287) < 1e-9);
    // Page height 210 less the bottom margin and the 10 mm footer band.
    QCOMPARE(pages.pages[0].findText(QStringLiteral("láb"))->rect.top(), 190.0);
}

// Returns the number of failures, which main adds to those of the other classes.
int runPaginationTests(int argc, char** argv) {
    PaginationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Pagination.moc"
