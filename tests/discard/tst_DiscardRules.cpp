// The rules of a discard run that need no database: the conditions and their validation, the
// days a book has been out, the texts and names.
#include "discard/DiscardRules.h"
#include "discard/ExportRecord.h"

#include <QtTest>

using namespace polcaro::discard;

// Checks the plain functions behind a discard run by calling them with fixed input and comparing
// their return values. Most tests come in pairs: Qt Test calls the slot ending in _data to fill a
// table, then runs the slot of the same name once per row, where QFETCH reads the columns by name
// and type. A column renamed or retyped in one slot must therefore change in the other too. The
// tests share no state and need no order, and the current day is passed in as an argument.
class DiscardRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validation_data() {
        QTest::addColumn<bool>("byValue");
        QTest::addColumn<QString>("valueRelation");
        QTest::addColumn<QString>("valueNumber");
        QTest::addColumn<bool>("byLending");
        QTest::addColumn<QString>("lendingRelation");
        QTest::addColumn<QString>("lendingNumber");
        QTest::addColumn<QString>("message");
        // Stands for "no error": validation() turns an empty optional into an empty string before
        // comparing.
        const QString ok;
        QTest::newRow("defaults, value") << true << "="
                                         << "0" << false << ">="
                                         << "365" << ok;
        // The blanks around 12 are accepted, so the number is trimmed before its digits are
        // checked.
        QTest::newRow("defaults, both") << true << "<"
                                        << " 12 " << true << ">"
                                        << "365" << ok;
        // With byValue off, neither the relation "x" nor the empty number is an error; only the
        // lending half is judged.
        QTest::newRow("unticked is not checked") << false << "x"
                                                 << "" << true << "="
                                                 << "1" << ok;
        // The two halves accept different relations: ">" is refused here but is valid for the
        // lending time, while "<" is the other way round.
        QTest::newRow("value relation") << true << ">"
                                        << "1" << false << ""
                                        << ""
                                        << "Hibás selejtezési feltétel (Érték reláció) !!!";
        // A number of blanks only counts as missing and gets that message, not the one for wrong
        // digits.
        QTest::newRow("value missing") << true << "<="
                                       << "   " << false << ""
                                       << ""
                                       << "Hibás selejtezési feltétel (Érték nincs megadva) !!!";
        QTest::newRow("value not digits") << true << "<="
                                          << "1,5" << false << ""
                                          << ""
                                          << "Hibás selejtezési feltétel (Érték) !!!";
        QTest::newRow("lending relation")
            << false << ""
            << "" << true << "<"
            << "1"
            << "Hibás selejtezési feltétel (Kölcsönzési idő reláció) !!!";
        QTest::newRow("lending missing")
            << false << ""
            << "" << true << ">="
            << ""
            << "Hibás selejtezési feltétel (Kölcsönzési idő nincs megadva) !!!";
        // A sign is not a digit, so negative numbers are refused here and never reach the
        // comparison.
        QTest::newRow("lending not digits") << false << ""
                                            << "" << true << ">="
                                            << "-3"
                                            << "Hibás selejtezési feltétel (Kölcsönzési idő) !!!";
        // All four texts are wrong, yet one message comes back. This fixes the order of the
        // checks: value before lending, and the relation before its number.
        QTest::newRow("value first") << true << "?"
                                     << "" << true << "<"
                                     << ""
                                     << "Hibás selejtezési feltétel (Érték reláció) !!!";
    }
    void validation() {
        QFETCH(bool, byValue);
        QFETCH(QString, valueRelation);
        QFETCH(QString, valueNumber);
        QFETCH(bool, byLending);
        QFETCH(QString, lendingRelation);
        QFETCH(QString, lendingNumber);
        QFETCH(QString, message);
        // Filled by position. The relation and number of each half are both strings, so swapping
        // them would still compile and only show up as wrong messages.
        const DiscardConditions c{byValue,   valueRelation,   valueNumber,
                                  byLending, lendingRelation, lendingNumber};
        QCOMPARE(validationError(c).value_or(QString()), message);
    }

    void valueCondition_data() {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("holds");
        // "=" compares the value rounded half to even.
        QTest::newRow("= 99.5") << "=" << 99.5 << 100 << true;
        QTest::newRow("= 100.4") << "=" << 100.4 << 100 << true;
        // An exact tie: 100.5 goes to the even 100 and holds, where rounding halves upwards would
        // give 101. In the same way 101.5 goes to 102 and fails.
        QTest::newRow("= 100.5") << "=" << 100.5 << 100 << true;
        QTest::newRow("= 100.6") << "=" << 100.6 << 100 << false;
        QTest::newRow("= 101.5") << "=" << 101.5 << 100 << false;
        QTest::newRow("= 99.4") << "=" << 99.4 << 100 << false;
        QTest::newRow("<= equal") << "<=" << 500.0 << 500 << true;
        // Only "=" rounds. If "<=" did as well, 500.01 would become 500 and wrongly hold.
        QTest::newRow("<= above") << "<=" << 500.01 << 500 << false;
        QTest::newRow("< equal") << "<" << 1.0 << 1 << false;
        QTest::newRow("< no value (0)") << "<" << 0.0 << 1 << true;
    }
    void valueCondition() {
        QFETCH(QString, relation);
        QFETCH(double, value);
        QFETCH(int, n);
        QFETCH(bool, holds);
        QCOMPARE(valueConditionHolds(relation, value, n), holds);
    }

    void daysOutOfLending_data() {
        QTest::addColumn<QString>("takenAway");
        QTest::addColumn<qint64>("days");  // -1: does not read as a date-time
        // Today is 2024.03.15; 2023.03.16 is 365 days before it.
        QTest::newRow("365 days at midnight") << "2023.03.16 00:00:00" << qint64(365);
        // Whole days are counted up to the midnight that starts today. One second less than 365
        // full days leaves 364.
        QTest::newRow("a second later") << "2023.03.16 00:00:01" << qint64(364);
        QTest::newRow("date alone") << "2023.03.16" << qint64(365);
        // A dot after the day and a one-digit hour are read too. From 9:05:03 on 15 March 2023 to
        // midnight is 366 days less some nine hours, so 365.
        QTest::newRow("regional form") << "2023.03.15. 9:05:03" << qint64(365);
        QTest::newRow("yesterday evening") << "2024.03.14 23:59:59" << qint64(0);
        // Taken away eight hours after the midnight counted to, which must give 0; rounding the
        // negative part of a day down would give -1.
        QTest::newRow("today") << "2024.03.15 08:00:00" << qint64(0);
        QTest::newRow("not a date-time") << "tavaly" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void daysOutOfLending() {
        QFETCH(QString, takenAway);
        QFETCH(qint64, days);
        const auto d = daysOut(takenAway, QDate(2024, 3, 15));
        // An unreadable text gives no value rather than 0, so it cannot pass for a book taken away
        // today; -1 marks that case in the table.
        QCOMPARE(d.value_or(-1), days);
    }

    void lendingCondition_data() {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("holds");
        QTest::newRow(">= at") << ">=" << 365 << true;
        QTest::newRow(">= below") << ">=" << 364 << false;
        QTest::newRow("> at") << ">" << 365 << false;
        QTest::newRow("> above") << ">" << 366 << true;
        QTest::newRow("= at") << "=" << 365 << true;
        QTest::newRow("= above") << "=" << 366 << false;
    }
    void lendingCondition() {
        QFETCH(QString, relation);
        QFETCH(int, days);
        QFETCH(bool, holds);
        // The limit is 365 in every row, so the rows vary only the relation and the days around
        // it.
        QCOMPARE(lendingConditionHolds(relation, days, 365), holds);
    }

    void texts() {
        // All four functions trim the number. The value texts read alike, but the lending reason
        // and the lending log text are worded differently and cannot replace each other.
        QCOMPARE(valueReason(QStringLiteral("<="), QStringLiteral(" 500 ")),
                 QStringLiteral("Érték <= 500"));
        QCOMPARE(lendingReason(QStringLiteral(">="), QStringLiteral("365")),
                 QStringLiteral("Nyitott kölcsönzési idelye >= 365"));
        QCOMPARE(valueLogText(QStringLiteral("="), QStringLiteral("100")),
                 QStringLiteral("Érték = 100"));
        QCOMPARE(lendingLogText(QStringLiteral(">"), QStringLiteral("30 ")),
                 QStringLiteral("Nyitott kölcsönzési idő > 30"));
    }

    void percent_data() {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << 8 << "0%";
        // This row and the next need each other: 12.5 goes down to 12 and 37.5 up to 38, so
        // neither cutting off nor rounding halves upwards passes both.
        QTest::newRow("12.5 to even") << 1 << 8 << "12%";
        QTest::newRow("37.5 to even") << 3 << 8 << "38%";
        QTest::newRow("two thirds") << 2 << 3 << "67%";
        QTest::newRow("end") << 8 << 8 << "100%";
        // A total of zero must give a text without dividing by it.
        QTest::newRow("no books") << 0 << 0 << "0%";
    }
    void percent() {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(percentText(done, total), text);
    }

    void fileName_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::newRow("text filter adds .txt") << "/tmp/selejt" << 0 << "/tmp/selejt.txt";
        QTest::newRow("own extension kept") << "/tmp/selejt.csv" << 0 << "/tmp/selejt.csv";
        QTest::newRow("every file: as typed") << "/tmp/selejt" << 1 << "/tmp/selejt";
        // An empty name stays empty even under the text filter; adding the extension would turn a
        // cancelled dialog into a file called ".txt".
        QTest::newRow("cancelled") << "" << 0 << "";
    }
    void fileName() {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, name);
        QCOMPARE(exportFileName(chosen, filter), name);
    }

    void valueTexts() {
        QCOMPARE(exportValueText(QVariant()), QString());
        // The decimal sign is a comma, and a whole number held as a double prints without
        // decimals, as the next check shows.
        QCOMPARE(exportValueText(QVariant(12.5)), QStringLiteral("12,5"));
        QCOMPARE(exportValueText(QVariant(3925.0)), QStringLiteral("3925"));
        QCOMPARE(exportValueText(QVariant(320)), QStringLiteral("320"));
        QCOMPARE(exportValueText(QVariant(QStringLiteral("Móra"))), QStringLiteral("Móra"));
    }

    void descriptionLines() {
        // Only the description block and the rule are looked at here; the whole record is
        // compared byte for byte in the run's test.
        const auto record = [](const QString& description) {
            // The record asks for each column through this callback. Every column but LEIRAS
            // answers null, so the other fields add no text of their own.
            const QString text = exportRecord([&](const QString& column) -> QVariant {
                return column == u"LEIRAS" ? QVariant(description) : QVariant();
            });
            // If the label were absent, indexOf would give -1 and mid would return the whole
            // record, so the comparison would still fail.
            return text.mid(text.indexOf(QStringLiteral("Leírás")));
        };
        const QString rule = QString(96, QLatin1Char('-')) + QStringLiteral("\r\n");
        QCOMPARE(record({}), QStringLiteral("Leírás           : \r\n") + rule);
        // Both kinds of line end come out as CRLF, and the final one adds no blank line. The 19
        // blanks equal the width of the label with its colon and space, so later lines start under
        // the first.
        QCOMPARE(record(QStringLiteral("egy\r\nkettő\nhárom\n")),
                 QStringLiteral("Leírás           : egy\r\n") + QString(19, QLatin1Char(' ')) +
                     QStringLiteral("kettő\r\n") + QString(19, QLatin1Char(' ')) +
                     QStringLiteral("három\r\n") + rule);
    }
};

// Runs without a GUI application object, so code that needs widgets cannot be tested here.
QTEST_GUILESS_MAIN(DiscardRulesTest)
#include "tst_DiscardRules.moc"
