/*
 * Checks the conversion between date values and their dotted texts in both directions, including
 * what must be refused. The reading tests are driven by tables: Qt Test calls the function ending
 * in _data first, then runs the function of the same name once for each row, with an invalid date
 * as the mark for a text that must not be read. The time zone test changes the environment of the
 * whole process and puts it back before it checks anything. The function at the end hands the
 * class to Qt Test and returns its failure count to the caller.
 */
#include "common/DateText.h"

#include <QTest>

using namespace polcaro;

class TestDateText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesFixedForms() {
        QCOMPARE(dateText(QDate(2019, 7, 21)), QStringLiteral("2019.07.21"));
        QCOMPARE(dateText(QDate(5, 1, 2)), QStringLiteral("0005.01.02"));
        QCOMPARE(dateTimeText(QDateTime(QDate(2019, 7, 21), QTime(9, 5, 3))),
                 QStringLiteral("2019.07.21 09:05:03"));
        // Milliseconds are cut off, not rounded: rounding 23:59:59.999 up would move the text into
        // the next day and year.
        QCOMPARE(dateTimeText(QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59, 999))),
                 QStringLiteral("2019.12.31 23:59:59"));
        // Nothing that would not fit the ten characters of a date column.
        QCOMPARE(dateText(QDate()), QString());
        // Year 10000 would need eleven characters, so the result is an empty text and not a
        // shortened date.
        QCOMPARE(dateText(QDate(10000, 1, 1)), QString());
        QCOMPARE(dateText(QDate(-5, 1, 1)), QString());
        QCOMPARE(dateTimeText(QDateTime()), QString());
    }

    // The moment has no milliseconds because the text holds whole seconds; with a fraction the
    // value read back would differ. The reading functions are written with polcaro:: throughout
    // the class, since the test slots of the same names hide them here.
    void writtenTextsReadBack() {
        const QDateTime moment(QDate(2024, 2, 29), QTime(0, 0, 7));
        QCOMPARE(polcaro::readDateTimeText(dateTimeText(moment)), moment);
        QCOMPARE(polcaro::readDateText(dateText(moment.date())), moment.date());
    }

    void readDateTimeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid = refused
        const QDateTime m(QDate(2019, 7, 21), QTime(9, 5, 3));
        const QDateTime midnight(QDate(2019, 7, 21), QTime(0, 0));
        const QDateTime none;
        QTest::newRow("written form") << "2019.07.21 09:05:03" << m;
        // Two liberties are accepted, separately or together: a stop after the day and an hour of
        // one digit.
        QTest::newRow("Hungarian regional form") << "2019.07.21. 9:05:03" << m;
        QTest::newRow("stop, two-digit hour") << "2019.07.21. 09:05:03" << m;
        QTest::newRow("one-digit hour") << "2019.07.21 9:05:03" << m;
        QTest::newRow("surrounding blanks") << "  2019.07.21 09:05:03 \t" << m;
        QTest::newRow("two blanks between") << "2019.07.21  09:05:03" << m;
        // A date without a time reads as 00:00:00 of that day.
        QTest::newRow("date alone") << "2019.07.21" << midnight;
        QTest::newRow("date alone with stop") << "2019.07.21." << midnight;
        QTest::newRow("end of day")
            << "2019.12.31 23:59:59" << QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59));
        QTest::newRow("leap day") << "2024.02.29 12:00:00"
                                  << QDateTime(QDate(2024, 2, 29), QTime(12, 0));
        QTest::newRow("empty") << "" << none;
        QTest::newRow("blanks") << "   " << none;
        QTest::newRow("letters") << "abc" << none;
        QTest::newRow("impossible date") << "2019.02.30 10:00:00" << none;
        QTest::newRow("no leap day") << "2019.02.29" << none;
        QTest::newRow("month 13") << "2019.13.01 10:00:00" << none;
        // Hours run from 0 to 23, so 24:00:00 is refused and not carried over to midnight of the
        // next day.
        QTest::newRow("hour 24") << "2019.07.21 24:00:00" << none;
        QTest::newRow("hour 25") << "2019.07.21 25:00:00" << none;
        QTest::newRow("minute 60") << "2019.07.21 10:60:00" << none;
        QTest::newRow("second 60") << "2019.07.21 10:00:60" << none;
        // Once there is a time it must have all three parts, and the hour alone may drop its
        // leading zero, as the next row shows.
        QTest::newRow("no seconds") << "2019.07.21 09:05" << none;
        QTest::newRow("one-digit minute") << "2019.07.21 09:5:03" << none;
        QTest::newRow("three-digit hour") << "2019.07.21 009:05:03" << none;
        QTest::newRow("time glued to date") << "2019.07.2109:05:03" << none;
        QTest::newRow("dashes") << "2019-07-21 09:05:03" << none;
        QTest::newRow("one-digit month") << "2019.7.21 09:05:03" << none;
        QTest::newRow("two-digit year") << "19.07.21 09:05:03" << none;
        QTest::newRow("two stops") << "2019.07.21.. 09:05:03" << none;
        QTest::newRow("trailing text") << "2019.07.21 09:05:03 x" << none;
        QTest::newRow("time alone") << "09:05:03" << none;
        // These are the digits of 2019.07.21 in another script. Unicode counts them as decimal
        // digits, so a check by Unicode class would let them through; just 0 to 9 may pass.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠١٩.٠٧.٢١") << none;
    }
    void readDateTimeText() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto read = polcaro::readDateTimeText(text);
        if (!expected.isValid()) {
            // The message is built conditionally because an empty optional must not be
            // dereferenced; when a value was read by mistake, it is printed.
            QVERIFY2(!read, qPrintable(read ? read->toString() : QString()));
            return;
        }
        QVERIFY(read);
        QCOMPARE(*read, expected);
        // Equality of QDateTime compares the instant, so a value in UTC could pass the line above;
        // the time spec is therefore checked on its own.
        QCOMPARE(read->timeSpec(), Qt::LocalTime);
    }

    void readDateText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");  // invalid = refused
        QTest::newRow("plain") << "2019.07.21" << QDate(2019, 7, 21);
        QTest::newRow("trailing stop") << "2019.07.21." << QDate(2019, 7, 21);
        QTest::newRow("blanks") << " 2019.07.21 " << QDate(2019, 7, 21);
        // Stricter than readDateTimeText, which takes a date alone: here a text with a time is
        // refused, and the time is not dropped.
        QTest::newRow("with a time") << "2019.07.21 09:05:03" << QDate();
        QTest::newRow("impossible") << "2019.02.30" << QDate();
        // QDate has no year 0, so four digits in the right places are not enough.
        QTest::newRow("year zero") << "0000.01.01" << QDate();
        QTest::newRow("one-digit day") << "2019.07.1" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("mask left empty") << "    .  .  " << QDate();
    }
    void readDateText() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const auto read = polcaro::readDateText(text);
        // Presence is compared first. On a mismatch QCOMPARE leaves the function, so the value is
        // looked at just when both sides have one.
        QCOMPARE(read.has_value(), expected.isValid());
        if (read) QCOMPARE(*read, expected);
    }

    void bothStoredFormsAreTheSameMoment() {
        QCOMPARE(polcaro::readDateTimeText(QStringLiteral("2019.07.21. 9:05:03")),
                 polcaro::readDateTimeText(QStringLiteral("2019.07.21 09:05:03")));
    }

    // All three readings are taken and the zone is restored before the first check, because a
    // failing check returns at once and would leave the wrong zone to the tests that follow.
    void daylightSavingChanges() {
        const QByteArray oldTz = qgetenv("TZ");
        // Changing TZ alone is not enough: tzset makes the C library take over the new value
        // before the text is read as local time.
        const auto readIn = [](const char* zone, const char* text) {
            qputenv("TZ", zone);
            tzset();
            return polcaro::readDateTimeText(QString::fromLatin1(text));
        };
        // 02:30 does not exist in Budapest on the morning the clocks go forward.
        const auto gap = readIn("Europe/Budapest", "2019.03.31 02:30:00");
        // One hour later on the same morning the time exists again, so the refusal concerns the
        // skipped hour and not the day.
        const auto after = readIn("Europe/Budapest", "2019.03.31 03:30:00");
        // In São Paulo the clocks went from 00:00 to 01:00 on 2018-11-04: the day has no
        // midnight, yet a date text alone still names its first moment.
        const auto noMidnight = readIn("America/Sao_Paulo", "2018.11.04");
        // A null array means that TZ was not set at all, which differs from being set to an empty
        // text, so it is removed in that case.
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
        QVERIFY(!gap);
        QVERIFY(after);
        QVERIFY(noMidnight);
        QCOMPARE(noMidnight->date(), QDate(2018, 11, 4));
        // The date alone gives 01:00 here, not the usual 00:00, since that is where this day
        // begins.
        QCOMPARE(noMidnight->time(), QTime(1, 0));
    }
};

int runDateTextTests(int argc, char** argv) {
    TestDateText test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DateText.moc"
