// Hostile and odd values in every text of a new lending: each is stored exactly as typed, or,
// when the database cannot hold it, refused by naming the column with nothing written and the
// book left as it was.
#include "LendingFixture.h"
#include "lending/LendingOperations.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;

// Qt Test runs typedValues once for each row that typedValues_data adds, with init before and
// cleanup after each. The slots share one fixture and one database; a row expects no lending but
// its own, since it counts the rows and reads Kolcsonzes without a WHERE.
class LendingInputTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_input")); }
    void init() { f.start(); }
    // A false result from stop fails the row that has just run.
    void cleanup() { QVERIFY(f.stop()); }
    void cleanupTestCase() { f.dropDatabase(); }

    void typedValues_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        const struct {
            const char* label;
            QString text;
            bool refused;
        } texts[] = {
            {"quotes", QStringLiteral("O'Brien \"idézet\" `x`"), false},
            {"statement", QStringLiteral("x'); DELETE FROM Konyv; -- "), false},
            {"backslashes", QStringLiteral("C:\\temp\\ \\' \\"), false},
            {"wildcards", QStringLiteral("100% _a_"), false},
            {"control characters", QStringLiteral("a\tb\x01c\r\nd"), false},
            {"blanks only", QStringLiteral("   "), false},
            {"impossible date", QStringLiteral("2019.02.30 10:00:00"), false},
            {"thirteenth month", QStringLiteral("2019.13.01 10:00:00"), false},
            {"euro sign", QStringLiteral("5 €"), true},
            {"emoji", QStringLiteral("\U0001F4D6"), true},
        };
        // The columns and their widths: a longer text is refused by the strict server.
        const std::pair<const char*, int> columns[] = {{"KINEK_NEV", 150},
                                                       {"KINEK_TAGS_SZAM", 25},
                                                       {"ELVITEL_DATIDOP", 30},
                                                       {"ELVITEL_ALLAPOT", 200},
                                                       {"EGYEB", 65535}};
        // Five columns times ten texts give 50 rows. A text marked false is still expected to be
        // refused where it is too wide: "statement" has 27 characters, so it fails in
        // KINEK_TAGS_SZAM (25) but fits ELVITEL_DATIDOP (30).
        for (const auto& [column, width] : columns)
            for (const auto& t : texts)
                QTest::addRow("%s %s", column, t.label)
                    << column << t.text << (t.refused || t.text.size() > width);
        // Longer than the column: the strict server refuses it, nothing is cut.
        QTest::newRow("name too long") << "KINEK_NEV" << QString(151, QLatin1Char('n')) << true;
        // One character over the width of 30, which the longest text of the table, at 27, never
        // reaches.
        QTest::newRow("time too long")
            << "ELVITEL_DATIDOP" << QString(31, QLatin1Char('1')) << true;
    }
    void typedValues() {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        const QString title = QStringLiteral("Egri csillagok");
        f.addBook({title});
        LendingRecord r;
        r.borrowerName = QStringLiteral("Kiss Anna");
        r.membershipNumber = QStringLiteral("A1");
        r.title = title;
        r.takeAwayTime = QStringLiteral("2024.05.17 10:30:00");
        // Runs parallel to names: the same index must mean the same column in both, so extend or
        // reorder them together.
        QString* fields[] = {&r.borrowerName, &r.membershipNumber, &r.takeAwayTime, &r.condition,
                             &r.notes};
        const char* names[] = {"KINEK_NEV", "KINEK_TAGS_SZAM", "ELVITEL_DATIDOP", "ELVITEL_ALLAPOT",
                               "EGYEB"};
        // Only the tested field is overwritten; for "EGYEB" i is 4 and r.notes takes the text,
        // while the other fields keep their valid values.
        for (int i = 0; i < 5; ++i)
            if (column == QLatin1String(names[i])) *fields[i] = typed;
        if (refused) {
            try {
                // Any normal return, whatever its outcome, reaches QFAIL; only a DbError counts as
                // a refusal.
                Lending(f.dm->UniConnection2).run(r);
                QFAIL("stored");
            } catch (const db::DbError& e) {
                QVERIFY(e.kind() == db::DbError::Kind::Unrepresentable ||
                        e.kind() == db::DbError::Kind::Sql);
                QVERIFY2(e.text().contains(column) || e.serverColumn() == column,
                         qPrintable(e.text()));
            }
            QCOMPARE(f.lendingRows(), 0);
            QVERIFY(!f.bookLent(title));
        } else {
            // The operation is run without the window, whose store refuses a thirteenth month;
            // here such a time is plain text and must be stored.
            QCOMPARE(Lending(f.dm->UniConnection2).run(r), LendOutcome::Lent);
            // Fixed-width (CHAR) columns give their text back without trailing blanks.
            QString expected = typed;
            // "blanks only" is thus expected back empty from four columns, but with its three
            // blanks from EGYEB.
            if (column != QLatin1String("EGYEB"))
                while (expected.endsWith(QLatin1Char(' '))) expected.chop(1);
            QCOMPARE(f.value(QStringLiteral("SELECT `%1` FROM Kolcsonzes").arg(column)).toString(),
                     expected);
            QVERIFY(f.bookLent(title));
        }
    }
};

QTEST_MAIN(LendingInputTest)
#include "tst_LendingInput.moc"
