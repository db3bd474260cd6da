// The About box: the texts of the system facts, reading them from /proc-like texts, the
// measured processor speed, and the "MS Info" button that needs an installed viewer.
#include "shell/AboutBox.h"
#include "shell/SystemFacts.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::shell;

namespace {

// The two blocks disagree on name and stepping, so the "intel" row below also proves that the
// first processor's values are taken: "Rev. 10", not "Rev. 3".
const char* kIntelCpuinfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "cpu family\t: 6\n"
    "model\t\t: 158\n"
    "model name\t: Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz\n"
    "stepping\t: 10\n"
    "cpu MHz\t\t: 2808.000\n"
    "\n"
    "processor\t: 1\n"
    "model name\t: Another CPU\n"
    "stepping\t: 3\n";

// There is no "model name" or "stepping" line here. The text falls back to the architecture given
// as second argument and to "CPU revision", which gives "arm64  Rev. 3".
const char* kArmCpuinfo =
    "processor\t: 0\n"
    "BogoMIPS\t: 48.00\n"
    "CPU implementer\t: 0x41\n"
    "CPU part\t: 0xd08\n"
    "CPU revision\t: 3\n";

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The functions under test run here, while the rows are built; texts() only compares the two
    // strings. A new case needs just a row.
    void texts_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
        const QLocale c = QLocale::c();
        // The suffix after the third number is dropped, and missing numbers count as 0, so "5.15"
        // becomes 5.15.0 and an empty release 0.0.0.
        QTest::newRow("kernel with suffix")
            << operatingSystemText("Linux", "6.1.0-18-amd64") << "Linux  (6.1.0)";
        QTest::newRow("kernel with two numbers")
            << operatingSystemText("Linux", "5.15") << "Linux  (5.15.0)";
        QTest::newRow("kernel unknown") << operatingSystemText("Linux", "") << "Linux  (0.0.0)";
        QTest::newRow("intel") << processorTypeText(kIntelCpuinfo, "x86_64")
                               << "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz  Rev. 10";
        QTest::newRow("arm") << processorTypeText(kArmCpuinfo, "arm64") << "arm64  Rev. 3";
        QTest::newRow("nothing known") << processorTypeText("", "riscv64") << "riscv64  Rev. ?";
        // Two decimals are kept even when they are zeros: 2807.996 rounds to 2808,00. Unlike the
        // memory sizes, the speed has no group separator.
        QTest::newRow("speed, Hungarian") << processorSpeedText(2807.996, hu) << "2808,00 MHz";
        QTest::newRow("speed, C") << processorSpeedText(1234.5678, c) << "1234.57 MHz";
        QTest::newRow("memory, C") << physicalMemoryText(16314208, c) << "16,314,208 KB";
        // The Hungarian group separator is the no-break space U+00A0, hence the escapes; an
        // ordinary blank would not compare equal.
        QTest::newRow("memory, Hungarian")
            << physicalMemoryText(1048576, hu) << QStringLiteral("1\u00a0048\u00a0576 KB");
        QTest::newRow("memory, small") << physicalMemoryText(999, c) << "999 KB";
        // The pair is total and available memory, and the load is the share in use: (1000 - 570) /
        // 1000 = 43 %.
        QTest::newRow("load") << memoryLoadText({1000, 570}) << "43 %";
        QTest::newRow("load, full") << memoryLoadText({1000, 0}) << "100 %";
    }
    void texts() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // MemAvailable is exactly half of MemTotal, so the load is 50 %. Computed from MemFree it
    // would come to about 94 %, which shows that the right line is used.
    void meminfo() {
        const auto m =
            readMemoryInfo(QStringLiteral("MemTotal:       16314208 kB\n"
                                          "MemFree:         1000000 kB\n"
                                          "MemAvailable:    8157104 kB\n"));
        QVERIFY(m.has_value());
        QCOMPARE(m->totalKb, 16314208);
        QCOMPARE(memoryLoadText(*m), QStringLiteral("50 %"));
        QVERIFY(!readMemoryInfo(QStringLiteral("garbage")).has_value());
    }

    // The counter runs at the processor's clock: some hundreds of MHz at least, and a longer
    // interval gives about the same value.
    void measuredSpeed() {
        const double a = measureProcessorMhz(50);
        const double b = measureProcessorMhz(100);
        QVERIFY2(a > 100 && a < 10000, qPrintable(QString::number(a)));
        // The difference is measured against the longer run: with b = 3000, a must lie between
        // 2400 and 3600.
        QVERIFY2(std::abs(a - b) / b < 0.2, qPrintable(QStringLiteral("%1 %2").arg(a).arg(b)));
    }

    // The viewer is looked up on the PATH; without one "MS Info" is disabled.
    void msInfoNeedsAViewer() {
        // An empty folder as the whole PATH hides any viewer installed on this computer.
        QTemporaryDir bin;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        const QString none = systemInformationViewer();
        QFile viewer(QDir(bin.path()).filePath(QStringLiteral("hardinfo")));
        QVERIFY(viewer.open(QIODevice::WriteOnly));
        viewer.write("#!/bin/sh\n");
        viewer.close();
        viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString found = systemInformationViewer();
        // PATH is put back before the two results are checked, because a failing QVERIFY leaves
        // the slot at once and later tests would inherit the temporary value.
        qputenv("PATH", path);
        QVERIFY(none.isEmpty());
        QCOMPARE(found, viewer.fileName());

        TAboutBox box;
        box.setFactsSource([] { return SystemFacts{}; });
        box.setViewerLookup([] { return QString(); });
        box.refresh();
        QVERIFY(!box.msInfoButton()->isEnabled());
        // An empty path means no viewer. The same box changes from disabled to enabled, so
        // refresh() must ask the lookup again each time.
        box.setViewerLookup([&] { return found; });
        box.refresh();
        QVERIFY(box.msInfoButton()->isEnabled());
    }

    // The box's own facts are written in Hungarian whatever locale the process runs under
    // (the tests run under C, whose numbers read "2095.83" and "24,682,072").
    void hungarianNumbersWhateverTheLocale() {
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        // The guard restores the default locale even when a check below fails and returns early.
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        // No facts source is set, so the real computer is read and only the form of the texts can
        // be checked.
        TAboutBox box;
        box.setViewerLookup([] { return QString(); });
        box.refresh();
        const QString speed = box.processorSpeedValue()->text();
        const QString memory = box.physicalMemoryValue()->text();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+,\\d\\d MHz$")).match(speed).hasMatch(),
                 qPrintable(speed));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}(\u00a0\\d{3})* KB$"))
                     .match(memory)
                     .hasMatch(),
                 qPrintable(memory));
        // The pattern alone would accept "0 KB". "999 KB" has 6 characters and "1 000 KB" has 8,
        // so this demands at least one group separator.
        QVERIFY2(memory.size() > 7, qPrintable(memory));  // this computer has megabytes
    }

    // Every showing gathers the facts anew and shows them.
    void factsOnEveryShowing() {
        TAboutBox box;
        int reads = 0;
        // The running count goes into the speed text, so a value left over from an earlier showing
        // would be noticed.
        box.setFactsSource([&] {
            ++reads;
            return SystemFacts{"Linux  (6.1.0)", "CPU  Rev. 1", QString::number(reads) + " MHz",
                               "1,000 KB", "10 %"};
        });
        box.setViewerLookup([] { return QString(); });
        QCOMPARE(box.windowTitle(), QStringLiteral(" Névjegy:"));
        QCOMPARE(TAboutBox::versionLine(), QStringLiteral("V3.0.1.0 - SQL Kiadás"));
        box.show();
        QCOMPARE(box.processorSpeedValue()->text(), QStringLiteral("1 MHz"));
        box.hide();
        box.show();
        // Two showings make exactly two reads: show() gathers the facts without a call to
        // refresh(), while setting the source and hiding the box gather nothing.
        QCOMPARE(reads, 2);
        QCOMPARE(box.processorSpeedValue()->text(), QStringLiteral("2 MHz"));
        QCOMPARE(box.operatingSystemValue()->text(), QStringLiteral("Linux  (6.1.0)"));
        QCOMPARE(box.memoryLoadValue()->text(), QStringLiteral("10 %"));
        box.okButton()->click();
        QVERIFY(!box.isVisible());
    }
};

// Needs an existing QApplication, since the tests create widgets. The result is 0 when all tests
// pass, so the caller can add up the results of several test classes.
int runAboutBoxTests(int argc, char** argv) {
    AboutBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AboutBox.moc"
