/*
 * Checks rounding half to even for doubles and for integer ratios, and the size calculation for
 * pictures that must fit a longest side. The rows concentrate on ties, negative values and the
 * ends of the number range, where common shortcuts go wrong. The same tie, 128.5 to 128, appears
 * in all three tables, so the three functions are held to one rule.
 */
#include "common/Rounding.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace polcaro;

class TestRounding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundHalfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("128.5 to even below") << 128.5 << qint64(128);
        QTest::newRow("129.5 to even above") << 129.5 << qint64(130);
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        // The tie lies between -1 and 0, and 0 is the even one.
        QTest::newRow("-0.5") << -0.5 << qint64(0);
        QTest::newRow("-1.5") << -1.5 << qint64(-2);
        QTest::newRow("-2.5") << -2.5 << qint64(-2);
        QTest::newRow("-2.6") << -2.6 << qint64(-3);
        // nextafter gives the neighbouring double, the smallest step away from the tie, so even
        // the tiniest excess must decide the direction.
        QTest::newRow("just above a half") << std::nextafter(0.5, 1.0) << qint64(1);
        QTest::newRow("just below a half") << std::nextafter(2.5, 0.0) << qint64(2);
        QTest::newRow("just above 2.5") << std::nextafter(2.5, 3.0) << qint64(3);
        // The largest double below one half. Adding 0.5 and cutting off would give 1, because the
        // sum itself rounds up to 1.0.
        QTest::newRow("0.49999999999999994") << 0.49999999999999994 << qint64(0);
        QTest::newRow("whole") << 3925.0 << qint64(3925);
        QTest::newRow("price times rate") << 10 * 392.5 << qint64(3925);
        QTest::newRow("1 x 2,5") << 1 * 2.5 << qint64(2);
        // Just below 2^52, the last range in which a double can still hold a half. The even
        // neighbour is 2^52 itself.
        QTest::newRow("large half") << 4503599627370495.5 << qint64(4503599627370496);
        // 2^53 + 1 has no double of its own, so the literal is already 9007199254740992 before the
        // call.
        QTest::newRow("beyond 2^53") << 9007199254740993.0 << qint64(9007199254740992);
        // Values out of range stop at the limits of qint64. A plain cast would be undefined
        // behaviour for them, as for infinity and NaN.
        QTest::newRow("too large") << 1e300 << std::numeric_limits<qint64>::max();
        QTest::newRow("too small") << -1e300 << std::numeric_limits<qint64>::min();
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity()
                              << std::numeric_limits<qint64>::max();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void roundHalfEven() {
        QFETCH(double, value);
        QFETCH(qint64, expected);
        QCOMPARE(polcaro::roundHalfEven(value), expected);
    }

    void roundHalfEvenRatio_data() {
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<qint64>("expected");
        // 500 * 257 = 128500, and divided by 1000 that is exactly 128.5, a tie that goes down to
        // the even 128.
        QTest::newRow("128.5") << qint64(500 * 257) << qint64(1000) << qint64(128);
        QTest::newRow("194.67") << qint64(400 * 292) << qint64(600) << qint64(195);
        QTest::newRow("5/2") << qint64(5) << qint64(2) << qint64(2);
        QTest::newRow("7/2") << qint64(7) << qint64(2) << qint64(4);
        QTest::newRow("-5/2") << qint64(-5) << qint64(2) << qint64(-2);
        QTest::newRow("-7/2") << qint64(-7) << qint64(2) << qint64(-4);
        // -7/3 is -2.33 and -8/3 is -2.67. C++ division truncates both to -2, so the remainder has
        // to decide whether to step away from zero.
        QTest::newRow("-7/3") << qint64(-7) << qint64(3) << qint64(-2);
        QTest::newRow("-8/3") << qint64(-8) << qint64(3) << qint64(-3);
        QTest::newRow("exact") << qint64(9) << qint64(3) << qint64(3);
        // The quotient is barely above 1. Adding half the denominator to the numerator before
        // dividing would overflow here.
        QTest::newRow("no overflow near the top")
            << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max() - 1
            << qint64(1);
    }
    void roundHalfEvenRatio() {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(qint64, expected);
        QCOMPARE(polcaro::roundHalfEvenRatio(numerator, denominator), expected);
    }

    void scaledToLongerSide_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<int>("longest");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wide, half to even") << QSize(1000, 500) << 257 << QSize(257, 128);
        QTest::newRow("tall, half to even") << QSize(500, 1000) << 257 << QSize(128, 257);
        QTest::newRow("square") << QSize(300, 300) << 257 << QSize(257, 257);
        QTest::newRow("small unchanged") << QSize(200, 150) << 257 << QSize(200, 150);
        QTest::newRow("exactly the limit") << QSize(257, 100) << 257 << QSize(257, 100);
        // Only the width exceeds the limit. The height becomes 10 * 257 / 258 = 9.96, which rounds
        // back to 10.
        QTest::newRow("one side over") << QSize(258, 10) << 257 << QSize(257, 10);
        QTest::newRow("book 600x400") << QSize(600, 400) << 292 << QSize(292, 195);
        QTest::newRow("book 400x400") << QSize(400, 400) << 292 << QSize(292, 292);
        QTest::newRow("book 200x150") << QSize(200, 150) << 292 << QSize(200, 150);
        QTest::newRow("book tall 300x584") << QSize(300, 584) << 292 << QSize(150, 292);
        // 259 * 257 / 514 = 129.5, and here the even neighbour is the upper one, 130.
        QTest::newRow("half rounds up to even") << QSize(514, 259) << 257 << QSize(257, 130);
        // 1 * 257 / 100000 rounds to 0, which would make an empty picture, so the side is kept at
        // 1.
        QTest::newRow("thin keeps a pixel") << QSize(100000, 1) << 257 << QSize(257, 1);
        // An empty size comes back as it is, with no minimum of one pixel applied.
        QTest::newRow("empty unchanged") << QSize(0, 0) << 257 << QSize(0, 0);
        // 70000 * 292 / 100000 = 204.4, rounded to 204.
        QTest::newRow("huge") << QSize(100000, 70000) << 292 << QSize(292, 204);
    }
    void scaledToLongerSide() {
        QFETCH(QSize, original);
        QFETCH(int, longest);
        QFETCH(QSize, expected);
        QCOMPARE(polcaro::scaledToLongerSide(original, longest), expected);
    }
};

int runRoundingTests(int argc, char** argv) {
    TestRounding test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Rounding.moc"
