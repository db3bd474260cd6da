// The chart window's figures come from the server's grouping of the real rows: months of the
// last two years (taken out and brought back, the edges of the period included or not), the
// largest groups of types and categories with the rest summed, acquisition years. The window
// saves its charts as PNG and PDF.

#include "ConnectedDataModule.h"
#include "Screenshot.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "charts/ChartFigures.h"
#include "charts/ChartWindow.h"
#include "database/DataModule.h"

#include <QApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace polcaro;
using namespace polcaro::charts;

// One database serves the whole class and is emptied before each test, so the counts expected in a
// test come only from the rows it wrote itself.
class TestCharts : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> db_;
    QTemporaryDir dir_;

    // An empty back is stored as NULL, a loan not yet returned. Dates are passed as text exactly
    // as written, so the tests can use the various spellings found in such columns.
    void lend(const db::Connection& c, const QString& out, const QString& back) {
        c.exec(QStringLiteral("INSERT INTO Kolcsonzes (KONYV_CIM, ELVITEL_DATIDOP, "
                              "VISSZAH_DATIDOP, SELEJTEZVE, STORNVA) VALUES ('A', ?, ?, 0, 0)"),
               {out, back.isEmpty() ? QVariant() : QVariant(back)});
    }
    // A null type is stored as NULL, while an empty one stays an empty text. The grouping test
    // needs both.
    void book(const db::Connection& c, const QString& type, const QString& category,
              const QString& bought) {
        c.exec(QStringLiteral("INSERT INTO Konyv (CIM, TIP, KAT, BESZDAT, SVE, KVE) VALUES "
                              "('B', ?, ?, ?, 0, 0)"),
               {type.isNull() ? QVariant() : QVariant(type), category, bought});
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("charts"));
    }
    // QtTest calls this before every test function, not once like initTestCase.
    void init() { db_->emptyTables(); }
    void cleanupTestCase() { db_.reset(); }

    void figuresAreGroupedByTheServer() {
        const auto c = db_->connect();
        // Today 2026.06.15: the period is 2024.07 to 2026.06.
        lend(*c, QStringLiteral("2024.06.30 23:59:59"), QStringLiteral("2024.07.01 09:00:00"));
        // The very first moment of the period, which must be included, and no return. With the row
        // above, 2024.07 has 1 loan and 1 return.
        lend(*c, QStringLiteral("2024.07.01 00:00:00"), QString());
        // Another spelling of the time, with a full stop after the day and a one-digit hour; it
        // still has to count for 2025.03.
        lend(*c, QStringLiteral("2025.03.02. 9:05:03"), QStringLiteral("2025.03.20 10:00:00"));
        // Loan and return fall in different months, and the return has no time of day: 2025.03
        // gets the loan, 2025.04 the return.
        lend(*c, QStringLiteral("2025.03.31 18:00:00"), QStringLiteral("2025.04.01"));
        // Lent on the day of the query and returned after the period, so the last month shows 1
        // loan and 0 returns.
        lend(*c, QStringLiteral("2026.06.15 08:00:00"), QStringLiteral("2026.07.01 08:00:00"));
        const QString types[] = {"Regény", "regény", "Vers",  "Mese",  "Album", "Atlasz",
                                 "Napló",  "Dráma",  "Esszé", "Levél", "Kotta"};
        // Eleven spellings with twelve books each, 132 in all, with a category but no purchase
        // date.
        for (const QString& t : types)
            for (int i = 0; i < 12; ++i) book(*c, t, QStringLiteral("Próza"), QString());
        // Four more books. Three have no usable type, once as NULL, once empty and once blank, and
        // the fourth has a blank category. Their dates are a full one, a bare year, a year with
        // month, and a word without any year.
        book(*c, QString(), QStringLiteral("Vers"), QStringLiteral("1999.01.02"));
        book(*c, QStringLiteral(""), QStringLiteral("Vers"), QStringLiteral("1999"));
        book(*c, QStringLiteral(" "), QStringLiteral("Vers"), QStringLiteral("2003.10"));
        book(*c, QStringLiteral("Vers"), QStringLiteral(" "), QStringLiteral("tavaly"));

        // The day is handed in, so the expected months do not move with the calendar.
        const ChartData d = readChartData(*c, QDate(2026, 6, 15));
        QCOMPARE(d.months.size(), std::size_t(24));
        QCOMPARE(d.months.front().month, QStringLiteral("2024.07"));
        QCOMPARE(d.months.back().month, QStringLiteral("2026.06"));
        using Pair = QPair<int, int>;
        // Gives the loans and returns of a month. A month missing from the figures gives -1 and
        // -1, which no count can equal, so it cannot pass for a month with no loans.
        auto month = [&](const QString& m) {
            for (const MonthFigure& f : d.months)
                if (f.month == m) return Pair(f.lent, f.returned);
            return Pair(-1, -1);
        };
        QCOMPARE(month(QStringLiteral("2024.07")), Pair(1, 1));
        QCOMPARE(month(QStringLiteral("2025.03")), Pair(2, 1));
        QCOMPARE(month(QStringLiteral("2025.04")), Pair(0, 1));
        QCOMPARE(month(QStringLiteral("2026.06")), Pair(1, 0));

        // "Regény" and "regény" are one group (the collation); blank, empty and no value are one
        // "(nincs megadva)"; beyond the eight largest the rest is "Egyéb".
        QCOMPARE(d.byType.size(), std::size_t(kLargestGroups + 1));
        QCOMPARE(d.byType[0].label, QStringLiteral("Regény"));
        // Two spellings of twelve books each.
        QCOMPARE(d.byType[0].count, 24);
        QCOMPARE(d.byType[1].label, QStringLiteral("Vers"));
        QCOMPARE(d.byType[1].count, 13);
        int total = 0;
        for (const CountFigure& f : d.byType) total += f.count;
        // 132 books from the loop and the four single ones: grouping and summing may not lose a
        // book or count it twice.
        QCOMPARE(total, 12 * 11 + 4);
        QCOMPARE(d.byType.back().label, QStringLiteral("Egyéb"));
        // There are 11 groups: one of 24, one of 13, eight of 12 and the 3 books without a type.
        // The eight largest take the first two and six of the twelves, which leaves two twelves
        // and the 3, that is 27. Which of the equal groups are left over is not checked.
        QCOMPARE(d.byType.back().count, 12 * 2 + 3);
        // With only three groups nothing is summed, so the blank category keeps its own label.
        QCOMPARE(d.byCategory.size(), std::size_t(3));
        QCOMPARE(d.byCategory[0].label, QStringLiteral("Próza"));
        QCOMPARE(d.byCategory[1].label, QStringLiteral("Vers"));
        QCOMPARE(d.byCategory[1].count, 3);
        QCOMPARE(d.byCategory[2].label, QStringLiteral("(nincs megadva)"));
        QCOMPARE(d.byCategory[2].count, 1);
        // Only years that occur are listed, without the gap between 1999 and 2003. "tavaly" and
        // the 132 books without a date add no year.
        QCOMPARE(d.perYear.size(), std::size_t(2));
        QCOMPARE(d.perYear[0].label, QStringLiteral("1999"));
        QCOMPARE(d.perYear[0].count, 2);
        QCOMPARE(d.perYear[1].label, QStringLiteral("2003"));
    }

    // The window draws the figures of today's last two years and saves them as PNG and PDF.
    void windowSavesPngAndPdf() {
        test::useProgramStyleForScreenshots();
        const auto c = db_->connect();
        // The window is not given a day, so the rows have to be laid out around the real date.
        const QDate today = QDate::currentDate();
        for (int m = 0; m < 24; ++m) {
            // addMonths moves a day that does not exist back to the end of the month, for example
            // 31 March to the last day of February, so each of the 24 months gets its loans even
            // when the test runs on a 31st.
            const QDate day = today.addMonths(-m);
            // Between 2 and 14 loans a month, unevenly but the same in every run: m = 0 gives 2, m
            // = 1 gives 9, m = 2 gives 3. Every third loan, starting with the first, stays open.
            for (int i = 0; i < (m * 7) % 13 + 2; ++i)
                lend(*c, day.toString(QStringLiteral("yyyy.MM.dd 10:00:00")),
                     i % 3 ? day.toString(QStringLiteral("yyyy.MM.dd 12:00:00")) : QString());
        }
        const QString types[] = {"Regény", "Vers", "Mese", "Szakkönyv", "Album"};
        const QString categories[] = {"Próza", "Líra", "Ifjúsági", "Történelem"};
        // Twelve books of each type and fifteen of each category. The remainder of a square by 11
        // is only 0, 1, 3, 4, 5 or 9, so the books fall in six years between 2015 and 2024, with
        // gaps and columns of different height.
        for (int i = 0; i < 60; ++i)
            book(*c, types[i % 5 == 0 ? 0 : i % 5], categories[(i / 3) % 4],
                 QStringLiteral("%1.03.01").arg(2015 + (i * i) % 11));

        // Declared before the data module and the window, which are both handed a reference to it,
        // so it is destroyed after them.
        test::ScriptedDialogs dialogs;
        test::ConnectedDataModule dm(dialogs, *db_, dir_.path());
        ChartWindow window(dm, dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The current month is m = 0 in the loop above, which wrote 2 loans.
        QCOMPARE(window.data().months.back().lent, 2);
        test::screenshot(window, QStringLiteral("charts"));

        // The answer has to be waiting before the click, because click() runs the whole save
        // before it returns. The name has no ending; ".png" must come from the chosen filter.
        dialogs.answerFile(dir_.filePath(QStringLiteral("grafikon")),
                           QStringLiteral("PNG kép (*.png)"));
        window.saveButton()->click();
        QImageReader png(dir_.filePath(QStringLiteral("grafikon.png")));
        QCOMPARE(png.format(), QByteArray("png"));
        QVERIFY(png.size().width() > 1000);

        // The same name with the other filter, so only the filter decides between the two formats.
        dialogs.answerFile(dir_.filePath(QStringLiteral("grafikon")),
                           QStringLiteral("PDF dokumentum (*.pdf)"));
        window.saveButton()->click();
        QFile pdf(dir_.filePath(QStringLiteral("grafikon.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with these five characters, so this looks at the content and not only
        // at the ending of the name.
        QVERIFY(pdf.read(5) == "%PDF-");

        // A folder that does not exist, so the file cannot be opened for writing.
        dialogs.answerFile(QStringLiteral("/nincs/ilyen/mappa/grafikon.png"));
        window.saveButton()->click();
        // The whole list is compared: the failed save gives one message, and the two successful
        // ones before it gave none.
        QCOMPARE(dialogs.messages(),
                 QStringList({"A fájl nem írható: /nincs/ilyen/mappa/grafikon.png"}));
        // Three answers were laid out for three clicks; one left over would mean that a save never
        // asked for a file name.
        QVERIFY(dialogs.allAnswersUsed());
        window.finish();
    }
};

QTEST_MAIN(TestCharts)
#include "tst_Charts.moc"
