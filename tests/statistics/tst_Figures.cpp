// The figures of the four statistics windows: the membership bands and the lending days as
// tables of cases, and the server-computed rankings, counts, earliest/latest and largest
// values on small data, with the rules for empty values and ties.
#include "StatisticsFixture.h"
#include "statistics/StatisticsFigures.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::statistics;
using test::lines;
using test::num;
using test::StatisticsFixture;

// Checks the statistics figures in two ways. The membership bands and the lending days are plain
// counting, so their tests hand texts from tables of cases straight to countMemberships and
// countLendingDays. The other tests insert rows through the fixture, let a figure function read
// them over the workstation's connection and compare labels, values and order. The database is
// created once, while init and cleanup give each test function, and each row of a table of cases,
// emptied tables and a new workstation.
class FiguresTest : public QObject {
    Q_OBJECT
    StatisticsFixture f;

    // Usable only between f.start() and f.stop(): the reference points into the data module, which
    // stop() destroys with the workstation.
    const db::Connection& connection() const { return f.ws->dm->UniConnection2; }

    // Each row gives its six values in the order of the columns below. "" stores an empty text and
    // QVariant() stores NULL, so a test can show that both are treated alike.
    void authors(const QList<QVariantList>& rows) const {
        f.insert(QStringLiteral("Szerzo"),
                 {"NEV", "NEMZETISEG", "SZUL_HELY", "SZUL_EV", "ELH_HELY", "ELH_EV"}, rows);
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("statistics_figures")); }
    void init() { f.start(); }
    // stop() is false when a scripted answer was left over or a dialog said something, so a figure
    // function that reports an error fails the test even if its values match. It closes the
    // workstation in either case.
    void cleanup() { QVERIFY2(f.stop(), "an unexpected message or an unused answer"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // --- Persons: the membership bands around today (2024.03.15) --------------------------

    void membershipBands_data() {
        QTest::addColumn<QString>("validity");
        // valid, invalid, then the four bands: 30, 90, 180, 365 days.
        QTest::addColumn<QList<int>>("counts");
        // Must stay the same day as the one membershipBands() passes to countMemberships, as all
        // the offsets below count from it.
        const QDate d(2024, 3, 15);
        const auto in = [&d](int days) { return d.addDays(days).toString(u"yyyy.MM.dd"); };
        // An empty validity means a membership without an end: it counts as valid but never as
        // about to expire.
        QTest::newRow("empty: valid, no band") << "" << QList<int>{1, 0, 0, 0, 0, 0};
        // The last day itself no longer counts as valid; the date has to lie after today.
        QTest::newRow("today: invalid") << in(0) << QList<int>{0, 1, 0, 0, 0, 0};
        QTest::newRow("yesterday") << in(-1) << QList<int>{0, 1, 0, 0, 0, 0};
        QTest::newRow("tomorrow") << in(1) << QList<int>{1, 0, 1, 0, 0, 0};
        QTest::newRow("tomorrow, full stop after the day")
            << QString(in(1) + ".") << QList<int>{1, 0, 1, 0, 0, 0};
        // Each band begins where the one before it ends, and a person is counted in one band only.
        // D+29 (2024.04.13) is the last day of the first band and D+30 the first day of the
        // second; 89/90 and 179/180 part the next ones in the same way.
        QTest::newRow("D+29") << in(29) << QList<int>{1, 0, 1, 0, 0, 0};
        QTest::newRow("D+30") << in(30) << QList<int>{1, 0, 0, 1, 0, 0};
        QTest::newRow("D+89") << in(89) << QList<int>{1, 0, 0, 1, 0, 0};
        QTest::newRow("D+90") << in(90) << QList<int>{1, 0, 0, 0, 1, 0};
        QTest::newRow("D+179") << in(179) << QList<int>{1, 0, 0, 0, 1, 0};
        QTest::newRow("D+180") << in(180) << QList<int>{1, 0, 0, 0, 0, 1};
        QTest::newRow("D+363") << in(363) << QList<int>{1, 0, 0, 0, 0, 1};
        // The last band ends at D+363, so D+364 (2025.03.14) is valid without belonging to a band.
        QTest::newRow("D+364: no band") << in(364) << QList<int>{1, 0, 0, 0, 0, 0};
        // Has the form of a date but is no day of the calendar. Such a text counts as invalid,
        // unlike an empty one.
        QTest::newRow("not a date: invalid") << "2024.02.30" << QList<int>{0, 1, 0, 0, 0, 0};
        QTest::newRow("letters: invalid") << "soha" << QList<int>{0, 1, 0, 0, 0, 0};
    }
    void membershipBands() {
        QFETCH(QString, validity);
        QFETCH(QList<int>, counts);
        // With a single person in the list, valid and invalid are 1 and 0 or the reverse, and at
        // most one band is 1.
        const MembershipCounts c = countMemberships({validity}, QDate(2024, 3, 15));
        // The outer parentheses keep the commas of the braced list from being read as separate
        // arguments of the macro.
        QCOMPARE((QList<int>{int(c.valid), int(c.invalid), int(c.within30), int(c.within90),
                             int(c.within180), int(c.within365)}),
                 counts);
    }

    void personFiguresFromTheTable() {
        // A (NULL) and B (empty) are valid without a band, and C, ending today, is the one
        // invalid. D is one day ahead and falls in the 30-day band, E is 47 days ahead and falls
        // in the 90-day band, F at D+363 is in the last band and G at D+364 in none. That makes
        // six valid of seven.
        f.insert(QStringLiteral("KOSZ"), {"NEV", "TAGS_ERV"},
                 {{"A", QVariant()},
                  {"B", ""},
                  {"C", "2024.03.15"},
                  {"D", "2024.03.16"},
                  {"E", "2024.05.01"},
                  {"F", "2025.03.13"},
                  {"G", "2025.03.14"}});
        QCOMPARE(
            lines(personFigures(connection(), f.today)),
            (QStringList{"Tárolt személyek száma = 7", "Érvényes tagsággal rendelkezők száma = 6",
                         "Érvénytelen tagsággal rendelkezők száma = 1",
                         "Tagság 30 napon belül lejár = 1", "Tagság 90 napon belül lejár = 1",
                         "Tagság 180 napon belül lejár = 0", "Tagság 365 napon belül lejár = 1"}));
    }

    // --- Lendings: the days ------------------------------------------------------------------

    void lendingDays_data() {
        QTest::addColumn<QStringList>("times");      // out, back, out, back, ...
        QTest::addColumn<QList<qint64>>("figures");  // smallest, largest, average, counted
        // Only full 24-hour days count, not changes of date: 23 hours give 0, and the pair is
        // still counted.
        QTest::newRow("10:00 to 09:00 next day")
            << QStringList{"2024.01.10 10:00:00", "2024.01.11 09:00:00"}
            << QList<qint64>{0, 0, 0, 1};
        QTest::newRow("10:00 to 10:00 next day")
            << QStringList{"2024.01.10 10:00:00", "2024.01.11 10:00:00"}
            << QList<qint64>{1, 1, 1, 1};
        // The second lending lasts 3 days and 1 hour and counts as 3, so the average is (2 + 3 +
        // 4) / 3 = 3.
        QTest::newRow("2, 3 and 4 days")
            << QStringList{"2024.01.01 08:00:00", "2024.01.03 08:00:00", "2024.02.01 08:00:00",
                           "2024.02.04 09:00:00", "2024.03.01 08:00:00", "2024.03.05 08:00:00"}
            << QList<qint64>{2, 4, 3, 3};
        // This case and the next fix the rounding of halves together: 1.5 becomes 2, which rules
        // out cutting off the fraction, and 2.5 becomes 2, which rules out rounding halves up.
        QTest::newRow("1 and 2 days: 1.5 to even")
            << QStringList{"2024.01.01 08:00:00", "2024.01.02 08:00:00", "2024.02.01 08:00:00",
                           "2024.02.03 08:00:00"}
            << QList<qint64>{1, 2, 2, 2};
        QTest::newRow("2 and 3 days: 2.5 to even")
            << QStringList{"2024.01.01 08:00:00", "2024.01.03 08:00:00", "2024.02.01 08:00:00",
                           "2024.02.04 08:00:00"}
            << QList<qint64>{2, 3, 2, 2};
        // A date alone stands for midnight: from 8:00 on the 1st to 0:00 on the 5th is 3 days and
        // 16 hours, so 3. The first text also shows that a full stop after the day and a one-digit
        // hour are read.
        QTest::newRow("closed by a discard: the date alone")
            << QStringList{"2024.01.01. 8:00:00", "2024.01.05"} << QList<qint64>{3, 3, 3, 1};
        // One unreadable side drops the whole pair, whether it is the start (first pair) or the
        // return (second pair). Only the 7 days of the third pair are left.
        QTest::newRow("unreadable times are left out")
            << QStringList{"tegnap", "2024.01.05 10:00:00", "2024.01.01 10:00:00",
                           "ma",     "2024.01.01 10:00:00", "2024.01.08 10:00:00"}
            << QList<qint64>{7, 7, 7, 1};
        // Without a pair the average is 0 as well; there must be no division by the count.
        QTest::newRow("none") << QStringList{} << QList<qint64>{0, 0, 0, 0};
    }
    void lendingDays() {
        QFETCH(QStringList, times);
        QFETCH(QList<qint64>, figures);
        std::vector<std::pair<QString, QString>> pairs;
        // Takes the texts two by two; the bound keeps times[i + 1] inside the list, and an empty
        // list gives no pairs.
        for (qsizetype i = 0; i + 1 < times.size(); i += 2)
            pairs.emplace_back(times[i], times[i + 1]);
        const LendingDays d = countLendingDays(pairs);
        QCOMPARE((QList<qint64>{d.smallest, d.largest, d.average, d.counted}), figures);
    }

    void lendingFiguresFromTheTable() {
        const QStringList columns{"KONYV_CIM",       "KONYV_SZERZO", "KINEK_NEV", "ELVITEL_DATIDOP",
                                  "VISSZAH_DATIDOP", "SELEJTEZVE",   "STORNVA"};
        // The closed lendings last 2, 4, 3 and 0 days; the discarded one runs from 10:00 to
        // midnight, 14 hours. The average is 9 / 4 = 2.25, shown as 2. The cancelled lending still
        // counts in the total and in the rankings, which is how Kiss Péter reaches 4. Two books
        // and two authors tie at 1, and the first in alphabetical order is shown.
        f.insert(QStringLiteral("Kolcsonzes"), columns,
                 {{"Egri csillagok", "Gárdonyi Géza", "Kiss Péter", "2024.01.01 10:00:00",
                   "2024.01.03 10:00:00", false, false},
                  {"Egri csillagok", "Gárdonyi Géza", "Kiss Péter", "2024.02.01 10:00:00",
                   "2024.02.05 10:00:00", false, false},
                  {"Egri csillagok", "Gárdonyi Géza", "Nagy Éva", "2024.03.01 10:00:00",
                   "2024.03.04 10:00:00", false, false},
                  // Open and cancelled: counts as open.
                  {"Légy jó mindhalálig", "Móricz Zsigmond", "Kiss Péter", "2024.03.10 10:00:00",
                   QVariant(), false, true},
                  // Closed by a discard: the return is a date alone.
                  {"A Pál utcai fiúk", "Molnár Ferenc", "Kiss Péter", "2024.01.01 10:00:00",
                   "2024.01.02", true, false}});
        const Figures figures = lendingFigures(connection());
        QCOMPARE(
            lines(figures),
            (QStringList{
                "Kölcsönzések száma = 5", "Leggyakrabban kölcsönzött könyv = Egri csillagok  -  3",
                "Legritkábban kölcsönzött könyv = A Pál utcai fiúk  -  1",
                "Leggyakrabban kölcsönzött szerző = Gárdonyi Géza  -  3",
                "Legritkábban kölcsönzött szerző = Molnár Ferenc  -  1",
                "Leggyakrabban kölcsönző személy = Kiss Péter  -  4",
                "Legritkább kölcsönző személy = Nagy Éva  -  1",
                "Selejtezett kölcsönzések száma = 1", "Sztornózott kölcsönzések száma = 1",
                "Legkisebb kölcsönzési idő (nap) = 0", "Legnagyobb kölcsönzési idő (nap) = 4",
                "Átlagos kölcsönzési idő (nap) = 2", "Nyitott kölcsönzések száma = 1",
                "Lezárult kölcsönzések száma = 4"}));
        // The author rankings at index 3 and 4 carry az 2 and 3, so here az is not the position
        // plus one, as it is in the author figures.
        QCOMPARE(figures[3].az, 2);
        QCOMPARE(figures[4].az, 3);
    }

    // --- Authors: rankings, empty values, ties, earliest and latest ------------------------

    void authorRankingsAndYears() {
        // Empty and NULL values take no part in a ranking. Were they a group, the six authors
        // without a birth place would beat Pest with its 2.
        authors({{"a1", "A", "Pest", "1821", "", ""},
                 {"a2", "a", "Pest", "1899", "", ""},  // letter case: the same group
                 {"b1", "B", "Buda", "1821", QVariant(), QVariant()},
                 {"b2", "B", "", "", "", ""},
                 {"b3", "B", QVariant(), QVariant(), "", ""},
                 {"b4", "B", "", "", "", ""},
                 {"b5", "B", "", "", "", ""},
                 {"n1", "", "", "", "", ""},
                 {"n2", QVariant(), "", "", "", ""}});
        const Figures figures = authorFigures(connection());
        QCOMPARE(num(figures, "Tárolt szerzők száma"), QStringLiteral("9"));
        // "A" and "a" are one group; which spelling stands for it is the server's choice.
        QVERIFY(num(figures, "Legritkább nemzetiségű szerzők")
                    .compare(QStringLiteral("A  -  2"), Qt::CaseInsensitive) == 0);
        QCOMPARE(num(figures, "Leggyakoribb nemzetiségű szerzők"), QStringLiteral("B  -  5"));
        QCOMPARE(num(figures, "Legritkább születési hely"), QStringLiteral("Buda  -  1"));
        QCOMPARE(num(figures, "Leggyakoribb születési hely"), QStringLiteral("Pest  -  2"));
        // The years are chosen by their value, not by how often they occur; the number after the
        // dash tells how many authors share the year.
        QCOMPARE(num(figures, "Legkorábbi születési év"), QStringLiteral("1821  -  2"));
        QCOMPARE(num(figures, "Legújabb születési év"), QStringLiteral("1899  -  1"));
        // No value at all: "  -  0".
        QCOMPARE(num(figures, "Legritkább elhalálozási hely"), QStringLiteral("  -  0"));
        QCOMPARE(num(figures, "Leggyakoribb elhalálozási hely"), QStringLiteral("  -  0"));
        QCOMPARE(num(figures, "Legkorábbi elhalálozási év"), QStringLiteral("  -  0"));
        QCOMPARE(num(figures, "Legújabb elhalálozási év"), QStringLiteral("  -  0"));
        QCOMPARE(figures.size(), size_t(11));
        for (size_t i = 0; i < figures.size(); ++i) QCOMPARE(figures[i].az, int(i + 1));
    }

    // The rows are inserted against the alphabet, so that taking the first row stored would give
    // osztrák and német. The first value in order wins for the rarest (angol before osztrák, 1
    // each) and for the most frequent (cseh before német, 2 each).
    void tiesGoToTheFirstValueInTheColumnsOrder() {
        authors({{"1", "osztrák", "", "", "", ""},
                 {"2", "angol", "", "", "", ""},
                 {"3", "német", "", "", "", ""},
                 {"4", "német", "", "", "", ""},
                 {"5", "cseh", "", "", "", ""},
                 {"6", "cseh", "", "", "", ""}});
        const Figures figures = authorFigures(connection());
        QCOMPARE(num(figures, "Legritkább nemzetiségű szerzők"), QStringLiteral("angol  -  1"));
        QCOMPARE(num(figures, "Leggyakoribb nemzetiségű szerzők"), QStringLiteral("cseh  -  2"));
    }

    // --- Books ---------------------------------------------------------------------------

    void bookFiguresFromTheTable() {
        // K4 has only a title, and K2 and K3 mix empty texts with NULL, so each figure below has
        // blank values to pass over.
        f.insert(QStringLiteral("Konyv"),
                 {"CIM", "TIP", "KAT", "SZERZO", "KIADEV", "KOTSZ", "OLDALSZ", "ERTEK", "BESZDAT",
                  "DEDIKALAS", "SVE", "SDAT", "KVE", "KIADO"},
                 {{"K1", "Regény", "", "Jókai Mór", "1990", 2, 300, 1500.5, "2019.07.21",
                   "Szeretettel", false, QVariant(), true, "Franklin"},
                  {"K2", "Regény", "", "Jókai Mór", "1990", QVariant(), 120, QVariant(), "", "",
                   true, "2023.05.06", false, "Franklin"},
                  {"K3", "Vers", "", "Petőfi Sándor", "2005", QVariant(), QVariant(), 20.0,
                   "2001.01.01", QVariant(), true, "2022.01.02", false, "Európa"},
                  {"K4", "", "", "", "", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                   false, QVariant(), false, QVariant()}});
        const Figures figures = bookFigures(connection());
        QCOMPARE(figures.size(), size_t(45));
        // The opening figures are compared as one block, which also fixes their order. Types and
        // authors count different filled values (2 each), while the publication years give 3
        // although only 1990 and 2005 occur.
        const QStringList expected{"Könyvek száma = 4",
                                   "Típusok száma = 2",
                                   "Leggyakoribb típus = Regény  -  2",
                                   "Legritkább típus = Vers  -  1",
                                   "Kategóriák száma = 0",
                                   "Leggyakoribb kategória =   -  0",
                                   "Legritkább kategória =   -  0",
                                   "Szerzők száma = 2",
                                   "Leggyakoribb szerző = Jókai Mór  -  2",
                                   "Legritkább szerző = Petőfi Sándor  -  1",
                                   "Kiadási évek száma = 3",
                                   "Legrégebbi kiadási év = 1990  -  2",
                                   "Legújabb kiadási év = 2005  -  1",
                                   "Legnagyobb kötet szám = 2"};
        QCOMPARE(lines(figures).mid(0, expected.size()), expected);
        QCOMPARE(num(figures, "Legnagyobb oldal szám"), QStringLiteral("300"));
        QCOMPARE(num(figures, "Legnagyobb beszerzési ár (HUF)"), QString());
        // The value is shown with a decimal comma.
        QCOMPARE(num(figures, "Legnagyobb érték"), QStringLiteral("1500,5"));
        // K2 has an empty date, which would sort before every real one if it were not left out.
        QCOMPARE(num(figures, "Legrégebbi beszerzési dátum"), QStringLiteral("2001.01.01"));
        QCOMPARE(num(figures, "Legújabb beszerzési dátum"), QStringLiteral("2019.07.21"));
        QCOMPARE(num(figures, "Kiadók száma"), QStringLiteral("2"));
        QCOMPARE(num(figures, "Leggyakoribb kiadó"), QStringLiteral("Franklin  -  2"));
        // Only K1 has a dedication text; the empty one of K2 and the NULL of K3 do not count.
        QCOMPARE(num(figures, "Dedikált könyvek száma"), QStringLiteral("1"));
        QCOMPARE(num(figures, "Selejtezett könyvek száma"), QStringLiteral("2"));
        QCOMPARE(num(figures, "Legrégebbi seletezési dátum"), QStringLiteral("2022.01.02"));
        QCOMPARE(num(figures, "Legújabb selejtezési dátum"), QStringLiteral("2023.05.06"));
        QCOMPARE(num(figures, "Kölcsönzött könyvek száma"), QStringLiteral("1"));
        QCOMPARE(num(figures, "Legrégebbi tárolás dátuma"), QString());
        // "Kiadók száma" is listed beside "Szerzők száma".
        for (const Figure& fig : figures)
            if (fig.label == u"Kiadók száma") QCOMPARE(fig.az, 8);
    }

    // Without any value these two largest numbers read "0", whereas the largest purchase price
    // stays empty.
    void booksWithoutVolumeCount() {
        f.insert(QStringLiteral("Konyv"), {"CIM", "KOTSZ", "SVE", "KVE"},
                 {{"K1", QVariant(), false, false}, {"K2", QVariant(), false, false}});
        QCOMPARE(num(bookFigures(connection()), "Legnagyobb kötet szám"), QStringLiteral("0"));
        QCOMPARE(num(bookFigures(connection()), "Legnagyobb oldal szám"), QStringLiteral("0"));
    }
};

QTEST_MAIN(FiguresTest)
#include "tst_Figures.moc"
