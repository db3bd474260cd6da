// Barcodes read back: every label of printed label sheets (written to PDF, rasterised by
// pdftoppm, each label cut out and read by zbarimg) carries the right book's copy code, in every
// layout and from a chosen first position; the membership card's code is its membership number.
// The sheets' page model: each label within its die-cut rectangle, the title cut to fit.
#include "../lending/LendingFixture.h"
#include "Screenshot.h"
#include "circulation/BookLabelsWindow.h"
#include "circulation/LabelBooks.h"
#include "circulation/LabelSheet.h"
#include "lending/Circulation.h"
#include "masterdata/MembershipCard.h"
#include "printing/PageOutput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::circulation;

namespace {

constexpr int kDpi = 200;

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) return QStringLiteral("(%1 did not finish)").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's pages as pictures, by pdftoppm.
QList<QImage> rasterise(const printing::PageModel& model, const QString& folder) {
    const QString pdf = folder + QStringLiteral("/sheet.pdf");
    QString error;
    if (!printing::writePdf(model, pdf, &error)) qFatal("%s", qPrintable(error));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi),
                                     QStringLiteral("-png"), pdf, folder + QStringLiteral("/p")});
    QList<QImage> pages;
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name))
        pages << QImage(dir.filePath(name));
    return pages;
}

// What zbarimg reads in each of `pictures`, one entry per picture ("" when nothing).
QStringList readCodes(const QList<QImage>& pictures, const QString& folder) {
    QStringList files;
    for (int i = 0; i < pictures.size(); ++i) {
        const QString file = folder + QStringLiteral("/label-%1.png").arg(i, 4, 10, QChar('0'));
        pictures[i].save(file);
        files << file;
    }
    // One zbarimg run for every picture; its XML names the picture of each symbol.
    const QString xml = run(QStringLiteral("zbarimg"),
                            QStringList{QStringLiteral("-q"), QStringLiteral("--xml")} + files);
    QHash<QString, QString> byFile;
    static const QRegularExpression source(QStringLiteral("<source href='([^']*)'>(.*?)</source>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression data(QStringLiteral("<data><!\\[CDATA\\[(.*?)\\]\\]></data>"));
    for (auto m = source.globalMatch(xml); m.hasNext();) {
        const auto s = m.next();
        QStringList found;
        for (auto d = data.globalMatch(s.captured(2)); d.hasNext();) found << d.next().captured(1);
        byFile.insert(s.captured(1), found.join(QLatin1Char('|')));
    }
    QStringList codes;
    for (const QString& file : files) codes << byFile.value(file);
    return codes;
}

QRect pixels(const QRectF& mm) {
    const double k = kDpi / 25.4;
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k).toAlignedRect();
}

}  // namespace

class BarcodesTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
                 "zbarimg (zbar-tools) is needed");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
                 "pdftoppm (poppler-utils) is needed");
        f.createDatabase(QStringLiteral("barcodes"));
    }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "an answer queued by the test was not asked for"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // Each layout, starting on its third position, with more books than fit the first sheet:
    // every label read back is its own book's code, and nothing stands outside its label.
    void sheetsReadBack_data() {
        QTest::addColumn<int>("layout");
        for (int i = 0; i < int(labelLayouts().size()); ++i)
            QTest::newRow(qPrintable(labelLayouts()[size_t(i)].name)) << i;
    }
    void sheetsReadBack() {
        QFETCH(int, layout);
        const LabelLayout& l = labelLayouts()[size_t(layout)];
        const int first = 3;
        const int count = l.labelsPerSheet() - first + 1 + 2;  // two onto the second sheet
        for (int i = 0; i < count; ++i)
            f.addBook({QStringLiteral("%1. könyv, egy igen hosszú cím, amely egy címkére semmiképp "
                                      "sem fér ki egészen")
                           .arg(i + 1)});
        f.sql(
            QStringLiteral("UPDATE Konyv SET MEGTALALH = 'II. terem, 4. polc', TARDAT = "
                           "'2024.05.17'"));
        const std::vector<LabelBook> books =
            labelBooksStoredOn(f.dm->UniConnection2, QDate(2024, 5, 17));
        QCOMPARE(int(books.size()), count);

        const printing::PageModel model = buildLabelSheets(books, l, first);
        QCOMPARE(model.pageCount(), 2);
        if (layout == 1 && !test::screenshotFolder().isEmpty())
            printing::renderPage(model, 0, 100)
                .save(test::screenshotFolder() + QStringLiteral("/label-sheet.png"));
        // Every text and bar stands inside one label's rectangle.
        for (const printing::Page& page : model.pages) {
            const int used = page.number == 1 ? l.labelsPerSheet() - first + 1 : 2;
            const int from = page.number == 1 ? first - 1 : 0;
            const auto inLabel = [&](const QRectF& r) {
                for (int p = from; p < from + used; ++p)
                    if (l.labelRect(p).contains(r)) return true;
                return false;
            };
            for (const auto& t : page.texts) QVERIFY2(inLabel(t.rect), qPrintable(t.text));
            for (const auto& b : page.bars) QVERIFY(inLabel(b.rect));
            QCOMPARE(page.textList().filter(QStringLiteral("Megtalálható: II. terem")).size(),
                     used);
        }

        QTemporaryDir folder;
        const QList<QImage> pages = rasterise(model, folder.path());
        QCOMPARE(pages.size(), 2);
        QList<QImage> labels;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            const int position = first - 1 + i;
            const int page = position / l.labelsPerSheet();
            labels << pages[page].copy(pixels(l.labelRect(position % l.labelsPerSheet())));
            expected << books[size_t(i)].code;
        }
        QCOMPARE(readCodes(labels, folder.path()), expected);
        // The unused positions before the first stay blank.
        const QImage blank = pages[0].copy(pixels(l.labelRect(0)));
        QCOMPARE(readCodes({blank}, folder.path()), QStringList{QString()});
    }

    // The window prints the labels of the current book search in its order, each title once.
    void labelsOfTheSearch() {
        for (const char* t : {"Bánk bán", "Egri csillagok", "Toldi"})
            f.addBook({QString::fromUtf8(t)});
        f.open();
        f.dm->Query_Konyv.setSql(
            QStringLiteral("SELECT * FROM Konyv WHERE CIM <> 'Toldi' ORDER BY CIM DESC"));
        f.dm->Query_Konyv.open();
        BookLabelsWindow w(*f.dm, *f.dialogs, *f.previewer);
        w.show();
        w.layoutChoice()->setCurrentIndex(1);
        w.firstPosition()->setValue(40);
        test::screenshot(w, QStringLiteral("book-labels"));
        const printing::PageModel pages = w.print();
        QCOMPARE(pages.pageCount(), 2);  // the last label of the sheet, then a new sheet
        const auto code = [&](const char* title) {
            return lending::copyCode(
                f.value(QStringLiteral("SELECT SOR_AZ FROM Konyv WHERE CIM = ?"), {title})
                    .toLongLong());
        };
        QVERIFY(pages.pages[0].textList().contains(code("Egri csillagok")));
        QVERIFY(pages.pages[1].textList().contains(code("Bánk bán")));
        QCOMPARE(f.previewer->count(), 1);

        w.fromDay()->setChecked(true);
        w.day()->setDate(QDate(2001, 1, 1));
        QCOMPARE(w.print().pageCount(), 0);
        QCOMPARE(f.dialogs->messages().last(),
                 QStringLiteral("Nincs a feltételnek megfelelő könyv, nincs mit nyomtatni !"));
        w.hide();
    }

    // The membership card shows the membership number as Code 128.
    void membershipCard() {
        masterdata::MembershipCardReport card;
        masterdata::MembershipCardData data;
        data.membershipNumber = QStringLiteral("K0123456789");
        data.name = QStringLiteral("Kovács Éva");
        card.fill(data);
        const printing::PageModel model = card.buildPages();
        QVERIFY(!model.pages.front().bars.empty());
        QTemporaryDir folder;
        const QList<QImage> pages = rasterise(model, folder.path());
        QCOMPARE(pages.size(), 1);
        QCOMPARE(readCodes(pages, folder.path()), QStringList{QStringLiteral("K0123456789")});
    }
};

QTEST_MAIN(BarcodesTest)
#include "tst_Barcodes.moc"
