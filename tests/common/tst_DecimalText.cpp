/*
 * Checks how numbers are written with a decimal comma, how such texts are read back, and which
 * characters the field checks let through. Tables supply the rows, and an empty optional in the
 * expected column means that the text must be refused. Writing and reading are tied together: a
 * written value must read back as the same number, and a text accepted as money must also be
 * readable as a decimal. The function at the end runs the class and returns its failure count.
 */
#include "common/DecimalText.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace polcaro;

// Makes the optional types known to Qt's meta type system, so that they can be table columns and
// be fetched by type. The macro belongs outside any namespace and before the first use of the type
// as a column.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestDecimalText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the row with 19 digits the expected text differs from the literal because doubles of that
    // size lie 512 apart: 3333333426666663337 is stored as 3333333426666663424, and that stored
    // value is written in full.
    void generalForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12.5") << 12.5 << "12,5";
        QTest::newRow("whole") << 3925.0 << "3925";
        QTest::newRow("negative") << -3.25 << "-3,25";
        // The sum is stored as roughly 0.30000000000000004; the general form must not show that
        // tail.
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
        QTest::newRow("no grouping") << 1234567.0 << "1234567";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("negative zero") << -0.0 << "0";
        // Never the exponent form: the number fields could not read it back.
        QTest::newRow("19 digits") << 3333333426666663337.0 << "3333333426666663424";
        QTest::newRow("tiny") << 0.000000000000123 << "0,000000000000123";
        // After rounding nothing is left but zero, and the minus sign must go with the digits.
        QTest::newRow("tinier than twenty decimals") << -1e-25 << "0";
        // Values that are not finite have no decimal form and give an empty text.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "";
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "";
    }
    void generalForm() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(decimalText(value), expected);
    }

    void fixedForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pi") << 3.14159 << 2 << "3,14";
        QTest::newRow("padded") << 12.5 << 2 << "12,50";
        // A tie goes to the even neighbour: 2.5 gives 2, while 3.5 in the next row gives 4.
        QTest::newRow("no decimals, half to even") << 2.5 << 0 << "2";
        QTest::newRow("no decimals, 3.5") << 3.5 << 0 << "4";
        // 0.125 is exact in binary, so it lies truly halfway between 0,12 and 0,13, and the even
        // last digit wins.
        QTest::newRow("exact binary tie") << 0.125 << 2 << "0,12";
        // The sign is judged after rounding: -0.001 becomes 0,00 and not -0,00.
        QTest::newRow("rounds to zero, no sign") << -0.001 << 2 << "0,00";
        QTest::newRow("negative") << -1234.5 << 1 << "-1234,5";
        // A negative count is treated as 0 and does not round to tens or hundreds, so 7.25 gives
        // 7.
        QTest::newRow("negative decimals mean none") << 7.25 << -3 << "7";
    }
    void fixedForm() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(decimalText(value, decimals), expected);
    }

    void readDecimalText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("comma") << "12,5" << std::optional<double>(12.5);
        QTest::newRow("whole") << "12" << std::optional<double>(12);
        QTest::newRow("negative") << "-3,25" << std::optional<double>(-3.25);
        QTest::newRow("blanks trimmed") << "  392,5 " << std::optional<double>(392.5);
        // Digits may be missing on one side of the comma, but not on both: a comma alone is
        // refused below.
        QTest::newRow("leading comma") << ",5" << std::optional<double>(0.5);
        QTest::newRow("trailing comma") << "12," << std::optional<double>(12);
        QTest::newRow("leading zeros") << "007,50" << std::optional<double>(7.5);
        // A full stop is neither a decimal sign nor a grouping sign, so 12.5 is refused and not
        // read as 12.5 or 125.
        QTest::newRow("full stop") << "12.5" << std::optional<double>();
        QTest::newRow("two commas") << "1,2,3" << std::optional<double>();
        QTest::newRow("inner blank") << "1 2" << std::optional<double>();
        QTest::newRow("exponent") << "1e5" << std::optional<double>();
        QTest::newRow("plus") << "+5" << std::optional<double>();
        QTest::newRow("comma alone") << "," << std::optional<double>();
        QTest::newRow("minus alone") << "-" << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>();
        QTest::newRow("blanks only") << "   " << std::optional<double>();
        // Four hundred nines exceed the largest double, about 1.8e308; the result must be a
        // refusal and not infinity.
        QTest::newRow("too large") << QString(400, u'9') << std::optional<double>();
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("١٢") << std::optional<double>();
    }
    void readDecimalText() {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(polcaro::readDecimalText(text), expected);
    }

    // Optionals are compared with plain equality, without the tolerance QCOMPARE grants to bare
    // doubles, so each value must come back exactly. The longest one has 15 significant digits,
    // which a double can carry through text without loss.
    void writtenTextsReadBack() {
        for (double v : {12.5, -3.25, 0.1, 1234567.89, 1e-3, 987654321.123456})
            QCOMPARE(polcaro::readDecimalText(decimalText(v)), std::optional<double>(v));
    }

    void readWholeNumberText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("plain") << "250" << std::optional<int>(250);
        QTest::newRow("trimmed") << " 12 " << std::optional<int>(12);
        QTest::newRow("negative") << "-4" << std::optional<int>(-4);
        QTest::newRow("largest") << "2147483647" << std::optional<int>(2147483647);
        // One above the largest int: the value must be refused, not wrapped round to a negative
        // number.
        QTest::newRow("too large") << "2147483648" << std::optional<int>();
        QTest::newRow("ten digits, too large") << "9999999999" << std::optional<int>();
        QTest::newRow("inner blank") << "1 2" << std::optional<int>();
        QTest::newRow("comma") << "1,5" << std::optional<int>();
        QTest::newRow("plus") << "+1" << std::optional<int>();
        QTest::newRow("blanks only") << "  " << std::optional<int>();
    }
    void readWholeNumberText() {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(polcaro::readWholeNumberText(text), expected);
    }

    // One text goes through three checks of differing strictness. The first two look at the
    // characters alone, while the money check also wants a number with at most one comma.
    void characterChecks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("digitsAndComma");
        QTest::addColumn<bool>("money");
        QTest::newRow("digits") << "0123456789" << true << true << true;
        QTest::newRow("comma") << "12,5" << false << true << true;
        QTest::newRow("two commas") << "1,2,5" << false << true << false;
        QTest::newRow("full stop") << "12.5" << false << false << false;
        QTest::newRow("inner blank") << "1 2" << false << false << false;
        QTest::newRow("minus") << "-5" << false << false << false;
        // With no characters there is none to object to, so both character checks pass; money
        // needs at least one digit.
        QTest::newRow("empty") << "" << true << true << false;
        QTest::newRow("comma alone") << "," << false << true << false;
        // Unicode gives this character the digit value 2 but does not class it as a decimal digit,
        // unlike the one in the next row. Both must fail, so just 0 to 9 count.
        QTest::newRow("superscript two") << QString::fromUtf8("²") << false << false << false;
        QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("٣") << false << false << false;
    }
    void characterChecks() {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QFETCH(bool, digitsAndComma);
        QFETCH(bool, money);
        QCOMPARE(hasOnlyDigits(text), digits);
        QCOMPARE(hasOnlyDigitsAndComma(text), digitsAndComma);
        QCOMPARE(isMoneyText(text), money);
        // The reverse does not hold: readDecimalText accepts -3,25, while a minus sign is refused
        // as money.
        if (money) QVERIFY(polcaro::readDecimalText(text));
    }
};

int runDecimalTextTests(int argc, char** argv) {
    TestDecimalText test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DecimalText.moc"
