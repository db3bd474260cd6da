// The sample template's pages against the committed reference dump.
#include "ReferenceFile.h"
#include "SampleReport.h"
#include "printing/PageModelDump.h"
#include "test_config.h"

#include <QTest>

using namespace polcaro::printing;
using polcaro::test::SampleReport;

class ReferenceDumpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sampleReportMatchesReference();
    void lineDiffShowsChangedLines();
};

void ReferenceDumpTest::sampleReportMatchesReference() {
    SampleReport report;
    auto rows = polcaro::test::sampleRows(9);
    report.bindModel(rows.get());
    // buildPages() is called without a time below, so any date it prints comes from this clock.
    report.setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(10, 30, 0)); });
    report.company->setCaption(QStringLiteral("Városi Könyvtár"));
    report.note->setLines(
        QStringLiteral("Első megjegyzés\nMásodik megjegyzés\nHarmadik, amely nem fér el"));
    report.logo->assignPicture(polcaro::test::samplePicture());
    const QString dump = dumpPageModel(report.buildPages());
    // The path is joined from string literals at compile time, so the directory macro has to
    // expand to a literal.
    POLCARO_COMPARE_REFERENCE(dump,
                              QStringLiteral(POLCARO_PRINTING_REFERENCE_DIR "/sample_report.txt"));
}

void ReferenceDumpTest::lineDiffShowsChangedLines() {
    const QString diff =
        polcaro::test::lineDiff(QStringLiteral("a\nb\nc\nd\n"), QStringLiteral("a\nx\nc\nd\ne\n"));
    QCOMPARE(diff, QStringLiteral("-2: b\n+2: x\n+5: e"));
}

int runReferenceDumpTests(int argc, char** argv) {
    ReferenceDumpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ReferenceDump.moc"
