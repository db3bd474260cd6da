// "Preview": the template hands its pages to the previewer; the Qt preview window shows them
// and saves them. The window is built but never shown.
#include "CapturingPreviewer.h"
#include "SampleReport.h"
#include "ScriptedDialogs.h"
#include "printing/PageModelDump.h"
#include "printing/ReportPreviewDialog.h"

#include <QFile>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace polcaro::printing;
using polcaro::test::CapturingPreviewer;
using polcaro::test::ScriptedDialogs;

namespace {

// One fixed moment serves both as the injected clock and as the argument of buildPages, so two
// dumps of the same data cannot differ by the time they were built.
const QDateTime kNow(QDate(2024, 5, 17), QTime(10, 30, 0));

// The report and its row model are destroyed on return, while the pages live on in the window, so
// a PageModel has to hold its own content and not point back to either. Nine rows are what makes
// the sample run to the two pages that windowShowsEveryPage counts.
PageModel twoPages() {
    polcaro::test::SampleReport report;
    auto rows = polcaro::test::sampleRows(9);
    report.bindModel(rows.get());
    return report.buildPages(kNow);
}

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void previewHandsOverCurrentPages();
    void windowShowsEveryPage();
    void saveWritesTheChosenFile();
    void saveHonoursTheChosenType_data();
    void saveHonoursTheChosenType();
    void saveCancelledWritesNothing();
    void saveFailureIsReported_data();
    void saveFailureIsReported();
};

// Two previews are taken with a row and a caption changed in between. Checking both captures
// afterwards shows that the first one stayed as it was and that the second one was built anew.
void PreviewTest::previewHandsOverCurrentPages() {
    polcaro::test::SampleReport report;
    auto rows = polcaro::test::sampleRows(2);
    report.bindModel(rows.get());
    // preview() takes no time, so the clock has to be set here for its pages to match those of
    // buildPages(kNow) at the end.
    report.setClock([] { return kNow; });
    CapturingPreviewer previewer;
    report.company->setCaption(QStringLiteral("Első cég"));
    report.preview(previewer);
    // The bound model is edited in place and not bound again, so the second preview has to read
    // the rows afresh.
    rows->setData(rows->index(0, 0), QStringLiteral("Megváltozott Név"));
    report.company->setCaption(QStringLiteral("Második cég"));
    report.preview(previewer);

    QCOMPARE(previewer.count(), 2);
    QCOMPARE(previewer.previews()[0].title, QStringLiteral("Minta lista"));
    const Page& first = previewer.previews()[0].pages.pages[0];
    const Page& second = previewer.previews()[1].pages.pages[0];
    QVERIFY(first.findText(QStringLiteral("Első cég")));
    QVERIFY(first.findText(QStringLiteral("Árvíztűrő Tükörfúrógép 1")));
    // The second preview shows the rows and captions as they were at that call.
    QVERIFY(second.findText(QStringLiteral("Második cég")));
    QVERIFY(second.findText(QStringLiteral("Megváltozott Név")));
    // The dump turns the pages into text, so one comparison covers everything it writes, not just
    // the strings looked up above.
    QCOMPARE(dumpPageModel(previewer.lastPages()), dumpPageModel(report.buildPages(kNow)));
}

void PreviewTest::windowShowsEveryPage() {
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    QCOMPARE(window.windowTitle(), QStringLiteral("Minta lista"));
    QCOMPARE(window.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
    // QPrintPreviewWidget lays out its pages when it is first shown or when told to. This window
    // stays hidden, so without this call there would be no pages to count.
    window.previewWidget()->updatePreview();
    QCOMPARE(window.previewWidget()->pageCount(), 2);
    QVERIFY(dialogs.said().isEmpty());
}

void PreviewTest::saveWritesTheChosenFile() {
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    // The answer has to be queued before save() asks for a name. It has no suffix and comes with
    // no file type, which must end in PDF: "mentett" is written as "mentett.pdf".
    dialogs.answerFile(temp.path() + QStringLiteral("/mentett"));
    QVERIFY(window.save());
    QFile pdf(temp.path() + QStringLiteral("/mentett.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(dialogs.said().isEmpty());
    QVERIFY(dialogs.allAnswersUsed());
    // The wait depth has to be back at zero after a save; saveFailureIsReported checks the same on
    // the failing path.
    QCOMPARE(dialogs.waitDepth(), 0);
}

void PreviewTest::saveCancelledWritesNothing() {
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    // An empty name stands for a cancelled file dialog. save() returns false here as it does for a
    // failure, and the absence of a message is what tells the two apart.
    dialogs.answerFile(QString());
    QVERIFY(!window.save());
    QVERIFY(dialogs.said().isEmpty());
    QVERIFY(QDir(temp.path()).isEmpty());
}

// The file type chosen in the dialog decides when no known suffix is typed.
void PreviewTest::saveHonoursTheChosenType_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    // For PNG this names the file of the first page only, since each page goes to a numbered file
    // of its own.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    const QString pdf = QStringLiteral("PDF dokumentum (*.pdf)");
    const QString png = QStringLiteral("PNG kép (*.png)");
    // The hex escape ends at 89 because P is not a hex digit, which leaves the first four bytes of
    // the PNG signature.
    const QByteArray pngStart("\x89PNG");
    QTest::newRow("PNG chosen, no suffix") << "lista" << png << "lista-1.png" << pngStart;
    QTest::newRow("PDF chosen, no suffix") << "lista" << pdf << "lista.pdf" << QByteArray("%PDF-");
    QTest::newRow("PNG chosen, .pdf typed")
        << "lista.pdf" << png << "lista.pdf" << QByteArray("%PDF-");
    // A known suffix is recognised in any letter case and beats the chosen type. The number goes
    // in front of it and its case is kept: "lista.PNG" becomes "lista-1.PNG".
    QTest::newRow("PDF chosen, .PNG typed") << "lista.PNG" << pdf << "lista-1.PNG" << pngStart;
    // ".v2" is not a known type, so the filter decides on PNG, yet the typed suffix stays and no
    // ".png" is added.
    QTest::newRow("PNG chosen, other suffix") << "lista.v2" << png << "lista-1.v2" << pngStart;
}

void PreviewTest::saveHonoursTheChosenType() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    dialogs.answerFile(temp.filePath(typed), filter);
    QVERIFY(window.save());
    QFile file(temp.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
    // Only as many bytes are read as the row expects, five for PDF and four for PNG.
    QCOMPARE(file.read(start.size()), start);
    QVERIFY(dialogs.said().isEmpty());
}

// A save that cannot be written says which file and why.
void PreviewTest::saveFailureIsReported_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    const QString pdf = QStringLiteral("PDF dokumentum (*.pdf)");
    const QString png = QStringLiteral("PNG kép (*.png)");
    QTest::newRow("missing folder, PDF") << "nincs/mentett.pdf" << pdf << "nincs/mentett.pdf"
                                         << "A megadott mappa nem létezik.";
    // The message names the path with the suffix added but without a page number: "mentett.png",
    // not "mentett-1.png".
    QTest::newRow("missing folder, PNG") << "nincs/mentett" << png << "nincs/mentett.png"
                                         << "A megadott mappa nem létezik.";
    QTest::newRow("a folder's name") << "mappa.pdf" << pdf << "mappa.pdf"
                                     << "A megadott név egy mappa neve.";
}

void PreviewTest::saveFailureIsReported() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir temp;
    // The folder has to exist before save() so that the "mappa.pdf" row meets a directory under
    // that name. "nincs" is never created, which gives the other two rows their missing folder.
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("mappa.pdf")));
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    dialogs.answerFile(temp.filePath(typed), filter);
    QVERIFY(!window.save());
    // One failed save gives exactly one message, even though the document has two pages.
    QCOMPARE(dialogs.said().size(), 1);
    QCOMPARE(dialogs.said()[0].caption, QStringLiteral("Hiba történt:"));
    QCOMPARE(dialogs.said()[0].text, QStringLiteral("A fájl mentése nem sikerült !\n") +
                                         temp.filePath(target) + QLatin1Char('\n') + reason);
    QCOMPARE(dialogs.waitDepth(), 0);
}

// The tests build widgets, so a QApplication must exist before this is called. The result is 0
// when all tests pass.
int runPreviewTests(int argc, char** argv) {
    PreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Preview.moc"
