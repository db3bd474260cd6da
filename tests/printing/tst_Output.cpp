// The page model as PDF, as PNG pictures and painted.
#include "SampleReport.h"
#include "printing/PageOutput.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace polcaro::printing;

namespace {

PageModel samplePages(int rows) {
    polcaro::test::SampleReport report;
    auto model = polcaro::test::sampleRows(rows);
    report.bindModel(model.get());
    report.company->setCaption(QStringLiteral("Városi Könyvtár"));
    report.logo->assignPicture(polcaro::test::samplePicture());
    return report.buildPages(QDateTime(QDate(2024, 5, 17), QTime(10, 30, 0)));
}

// Where the test writes its files: POLCARO_PRINTING_OUTPUT_DIR when set (to look at them),
// else a temporary folder.
QString outputDir(QTemporaryDir& temp) {
    const QString kept = qEnvironmentVariable("POLCARO_PRINTING_OUTPUT_DIR");
    return kept.isEmpty() ? temp.path() : kept;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int darkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

}  // namespace

class OutputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pdfHasEveryPageAndTheFonts();
    void pdfToUnwritablePlaceFails();
    void saveChoosesFormatByName();
    void renderedPageShowsTheModel();
};

void OutputTest::pdfHasEveryPageAndTheFonts() {
    QTemporaryDir temp;
    const PageModel pages = samplePages(9);
    QCOMPARE(pages.pageCount(), 2);
    const QString path = outputDir(temp) + QStringLiteral("/sample_report.pdf");
    QString error;
    QVERIFY2(writePdf(pages, path, &error), qPrintable(error));
    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.size() > 10'000);
    // One page object per page ("/Type /Pages" is the page tree).
    const auto pageObjects = QString::fromLatin1(pdf).count(
        QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)")));
    QCOMPARE(pageObjects, 2);
    // The template fonts arrived as their installed look-alikes, embedded.
    QVERIFY(pdf.contains("LiberationSans-Bold"));
    QVERIFY(pdf.contains("LiberationSansNarrow-BoldItalic"));
}

void OutputTest::pdfToUnwritablePlaceFails() {
    QTemporaryDir temp;
    QString error;
    QVERIFY(!writePdf(samplePages(1), temp.path() + QStringLiteral("/nincs/ilyen.pdf"), &error));
    QVERIFY(!error.isEmpty());
}

void OutputTest::saveChoosesFormatByName() {
    QTemporaryDir temp;
    const PageModel two = samplePages(9);
    QString error;
    // No suffix: PDF, with ".pdf" added.
    QCOMPARE(saveReport(two, temp.path() + QStringLiteral("/lista"), &error),
             temp.path() + QStringLiteral("/lista.pdf"));
    QVERIFY(readAll(temp.path() + QStringLiteral("/lista.pdf")).startsWith("%PDF-"));
    // PNG: one picture per page, numbered when there are more.
    QCOMPARE(saveReport(two, temp.path() + QStringLiteral("/lista.PNG"), &error),
             temp.path() + QStringLiteral("/lista-1.PNG"));
    for (const char* name : {"/lista-1.PNG", "/lista-2.PNG"}) {
        const QImage page(temp.path() + QLatin1String(name));
        QCOMPARE(page.size(), QSize(1240, 1754));  // A4 at 150 dpi
    }
    QCOMPARE(saveReport(samplePages(1), temp.path() + QStringLiteral("/egy.png"), &error),
             temp.path() + QStringLiteral("/egy.png"));
    QVERIFY(!QImage(temp.path() + QStringLiteral("/egy.png")).isNull());
    // Any other suffix is taken as the user's name for a PDF.
    QCOMPARE(saveReport(two, temp.path() + QStringLiteral("/lista.dokumentum"), &error),
             temp.path() + QStringLiteral("/lista.dokumentum"));
    QVERIFY(readAll(temp.path() + QStringLiteral("/lista.dokumentum")).startsWith("%PDF-"));
}

void OutputTest::renderedPageShowsTheModel() {
    const PageModel pages = samplePages(1);
    const QImage image = renderPage(pages, 0, 100);
    const double k = 100 / 25.4;
    // Ink where the model has text (the footer's first line) and none in the empty lower body.
    const PageText* name = pages.pages[0].findText(QStringLiteral("Polcaro"));
    QVERIFY(name);
    const QRectF r = name->rect;
    QVERIFY(darkPixels(image, QRect(int(r.left() * k), int(r.top() * k), int(r.width() * k),
                                    int(r.height() * k))) > 20);
    QCOMPARE(darkPixels(image, QRect(int(20 * k), int(150 * k), int(170 * k), int(100 * k))), 0);
}

int runOutputTests(int argc, char** argv) {
    OutputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Output.moc"
