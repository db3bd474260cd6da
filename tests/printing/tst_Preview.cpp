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

const QDateTime kNow(QDate(2024, 5, 17), QTime(10, 30, 0));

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
    void saveCancelledWritesNothing();
    void saveFailureIsReported();
};

void PreviewTest::previewHandsOverCurrentPages() {
    polcaro::test::SampleReport report;
    auto rows = polcaro::test::sampleRows(2);
    report.bindModel(rows.get());
    report.setClock([] { return kNow; });
    CapturingPreviewer previewer;
    report.company->setCaption(QStringLiteral("Első cég"));
    report.preview(previewer);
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
    QCOMPARE(dumpPageModel(previewer.lastPages()), dumpPageModel(report.buildPages(kNow)));
}

void PreviewTest::windowShowsEveryPage() {
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    QCOMPARE(window.windowTitle(), QStringLiteral("Minta lista"));
    QCOMPARE(window.previewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
    window.previewWidget()->updatePreview();
    QCOMPARE(window.previewWidget()->pageCount(), 2);
    QVERIFY(dialogs.said().isEmpty());
}

void PreviewTest::saveWritesTheChosenFile() {
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    dialogs.answerFile(temp.path() + QStringLiteral("/mentett"));
    QVERIFY(window.save());
    QFile pdf(temp.path() + QStringLiteral("/mentett.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(dialogs.said().isEmpty());
    QVERIFY(dialogs.allAnswersUsed());
    QCOMPARE(dialogs.waitDepth(), 0);
}

void PreviewTest::saveCancelledWritesNothing() {
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    dialogs.answerFile(QString());
    QVERIFY(!window.save());
    QVERIFY(dialogs.said().isEmpty());
    QVERIFY(QDir(temp.path()).isEmpty());
}

void PreviewTest::saveFailureIsReported() {
    QTemporaryDir temp;
    ScriptedDialogs dialogs;
    ReportPreviewDialog window(twoPages(), QStringLiteral("Minta lista"), dialogs);
    const QString path = temp.path() + QStringLiteral("/nincs/mentett.pdf");
    dialogs.answerFile(path);
    QVERIFY(!window.save());
    QCOMPARE(dialogs.said().size(), 1);
    QCOMPARE(dialogs.said()[0].caption, QStringLiteral("Hiba történt:"));
    QCOMPARE(dialogs.said()[0].text, QStringLiteral("A fájl mentése nem sikerült !\n") + path);
}

int runPreviewTests(int argc, char** argv) {
    PreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Preview.moc"
