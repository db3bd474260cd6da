/*
 * Computes the figures for lendings and for books as ready-made lines. Counts and rankings come
 * from the server through FigureQueries. The lending days take another path: lendingFigures
 * fetches the pairs of date-time texts and hands them to countLendingDays, which parses and
 * averages them in the client. Nothing is kept between calls.
 */
#include "common/DateText.h"
#include "common/DayCount.h"
#include "common/Rounding.h"
#include "database/Connection.h"
#include "statistics/FigureQueries.h"
#include "statistics/StatisticsFigures.h"

namespace polcaro::statistics {

// Goes through the pairs once, keeping the running smallest, largest and sum. Pairs of 3, 10 and 4
// days give smallest 3, largest 10 and a sum of 17, and 17 / 3 rounds to an average of 6.
LendingDays countLendingDays(const std::vector<std::pair<QString, QString>>& times) {
    LendingDays d;
    qint64 sum = 0;
    for (const auto& [out, back] : times) {
        const auto from = readDateTimeText(out);
        const auto to = readDateTimeText(back);
        // Both texts must parse before either is used. A skipped pair changes neither the sum nor
        // the number it is divided by.
        if (!from || !to) continue;
        const qint64 days = wholeDaysBetween(*from, *to);
        // The first counted pair sets both limits. Without the test on counted, smallest would
        // keep its initial 0 for any positive number of days.
        if (d.counted == 0 || days < d.smallest) d.smallest = days;
        if (d.counted == 0 || days > d.largest) d.largest = days;
        sum += days;
        // Raised last, since the two tests above need the number of pairs before this one.
        ++d.counted;
    }
    // Guards the division: with no usable pair the average stays 0 like the other figures. A tie
    // goes to the even number: 2 and 3 days sum to 5, and 5 / 2 gives 2.
    if (d.counted > 0) d.average = roundHalfEvenRatio(sum, d.counted);
    return d;
}

Figures lendingFigures(const db::Connection& connection) {
    const FigureQueries lendings(connection, QStringLiteral("Kolcsonzes"));
    const QString title = QStringLiteral("KONYV_CIM"), author = QStringLiteral("KONYV_SZERZO"),
                  person = QStringLiteral("KINEK_NEV");
    // Kept in variables because the list uses both twice: open lendings are those without a return
    // time, and closed ones are the difference. With 10 lendings and 3 open, the last line shows
    // 7.
    const qint64 all = lendings.rowCount();
    const qint64 open = lendings.countEmpty(QStringLiteral("VISSZAH_DATIDOP"));

    std::vector<std::pair<QString, QString>> times;
    // The condition drops pairs with an empty or NULL time on the server, as NULL <> '' is not
    // true either. Texts that are filled but unreadable still arrive and are left out by
    // countLendingDays, so fewer lendings may enter the average than are counted as closed.
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT `ELVITEL_DATIDOP`, `VISSZAH_DATIDOP` FROM `Kolcsonzes` "
                       "WHERE `ELVITEL_DATIDOP` <> '' AND `VISSZAH_DATIDOP` <> ''"),
        {}, QStringLiteral("Statisztika"));
    while (q.next()) times.emplace_back(q.value(0).toString(), q.value(1).toString());
    const LendingDays days = countLendingDays(times);

    const auto n = [](qint64 v) { return QString::number(v); };
    return {
        {1, QStringLiteral("Kölcsönzések száma"), n(all)},
        {2, QStringLiteral("Leggyakrabban kölcsönzött könyv"), lendings.mostCommon(title).text()},
        {3, QStringLiteral("Legritkábban kölcsönzött könyv"), lendings.leastCommon(title).text()},
        {2, QStringLiteral("Leggyakrabban kölcsönzött szerző"), lendings.mostCommon(author).text()},
        {3, QStringLiteral("Legritkábban kölcsönzött szerző"), lendings.leastCommon(author).text()},
        {4, QStringLiteral("Leggyakrabban kölcsönző személy"), lendings.mostCommon(person).text()},
        {5, QStringLiteral("Legritkább kölcsönző személy"), lendings.leastCommon(person).text()},
        {6, QStringLiteral("Selejtezett kölcsönzések száma"),
         n(lendings.countTrue(QStringLiteral("SELEJTEZVE")))},
        {7, QStringLiteral("Sztornózott kölcsönzések száma"),
         n(lendings.countTrue(QStringLiteral("STORNVA")))},
        {8, QStringLiteral("Legkisebb kölcsönzési idő (nap)"), n(days.smallest)},
        {9, QStringLiteral("Legnagyobb kölcsönzési idő (nap)"), n(days.largest)},
        {10, QStringLiteral("Átlagos kölcsönzési idő (nap)"), n(days.average)},
        {11, QStringLiteral("Nyitott kölcsönzések száma"), n(open)},
        {12, QStringLiteral("Lezárult kölcsönzések száma"), n(all - open)},
    };
}

// The figures are queried in the order written, and the list is returned only when every query has
// answered.
Figures bookFigures(const db::Connection& connection) {
    const FigureQueries books(connection, QStringLiteral("Konyv"));
    const auto n = [](qint64 v) { return QString::number(v); };
    // The column names are plain ASCII, so the Latin-1 conversion keeps them unchanged;
    // FigureQueries quotes them.
    const auto c = [](const char* column) { return QString::fromLatin1(column); };
    // Rankings and years use text(), which appends the number of rows, as in "1990  -  12". The
    // date lines take value alone and so show just the date, or nothing when no book has one.
    // distinctCount counts different values, while countTrue counts rows whose flag is not 0. For
    // a column without values largestInteger answers "0", largestReal an empty text.
    return {
        {1, QStringLiteral("Könyvek száma"), n(books.rowCount())},
        {2, QStringLiteral("Típusok száma"), n(books.distinctCount(c("TIP")))},
        {3, QStringLiteral("Leggyakoribb típus"), books.mostCommon(c("TIP")).text()},
        {4, QStringLiteral("Legritkább típus"), books.leastCommon(c("TIP")).text()},
        {5, QStringLiteral("Kategóriák száma"), n(books.distinctCount(c("KAT")))},
        {6, QStringLiteral("Leggyakoribb kategória"), books.mostCommon(c("KAT")).text()},
        {7, QStringLiteral("Legritkább kategória"), books.leastCommon(c("KAT")).text()},
        {8, QStringLiteral("Szerzők száma"), n(books.distinctCount(c("SZERZO")))},
        {9, QStringLiteral("Leggyakoribb szerző"), books.mostCommon(c("SZERZO")).text()},
        {10, QStringLiteral("Legritkább szerző"), books.leastCommon(c("SZERZO")).text()},
        {11, QStringLiteral("Kiadási évek száma"), n(books.countWithValue(c("KIADEV")))},
        {12, QStringLiteral("Legrégebbi kiadási év"), books.earliest(c("KIADEV")).text()},
        {13, QStringLiteral("Legújabb kiadási év"), books.latest(c("KIADEV")).text()},
        {14, QStringLiteral("Legnagyobb kötet szám"), books.largestInteger(c("KOTSZ"))},
        {15, QStringLiteral("Nyelvek száma"), n(books.distinctCount(c("NYELV")))},
        {16, QStringLiteral("Leggyakoribb nyelv"), books.mostCommon(c("NYELV")).text()},
        {17, QStringLiteral("Legritkább nyelv"), books.leastCommon(c("NYELV")).text()},
        {18, QStringLiteral("Formátumok száma"), n(books.distinctCount(c("FORMATUM")))},
        {19, QStringLiteral("Leggyakoribb formátum"), books.mostCommon(c("FORMATUM")).text()},
        {20, QStringLiteral("Legritkább formátum"), books.leastCommon(c("FORMATUM")).text()},
        {21, QStringLiteral("Legnagyobb oldal szám"), books.largestInteger(c("OLDALSZ"))},
        {22, QStringLiteral("Kötések száma"), n(books.distinctCount(c("KOTES")))},
        {23, QStringLiteral("Leggyakoribb kötés"), books.mostCommon(c("KOTES")).text()},
        {24, QStringLiteral("Legritkább kötés"), books.leastCommon(c("KOTES")).text()},
        {25, QStringLiteral("Borítók száma"), n(books.distinctCount(c("BORITO")))},
        {26, QStringLiteral("Leggyakoribb borító"), books.mostCommon(c("BORITO")).text()},
        {27, QStringLiteral("Legritkább borító"), books.leastCommon(c("BORITO")).text()},
        {28, QStringLiteral("Leggyakoribb beszerzési forrás"),
         books.mostCommon(c("BESZFORR")).text()},
        {29, QStringLiteral("Legrégebbi beszerzési dátum"), books.earliest(c("BESZDAT")).value},
        {30, QStringLiteral("Legújabb beszerzési dátum"), books.latest(c("BESZDAT")).value},
        {31, QStringLiteral("Legnagyobb beszerzési ár (HUF)"), books.largestReal(c("BARYOURCURR"))},
        {32, QStringLiteral("Legnagyobb érték"), books.largestReal(c("ERTEK"))},
        {8, QStringLiteral("Kiadók száma"), n(books.distinctCount(c("KIADO")))},
        {33, QStringLiteral("Leggyakoribb kiadó"), books.mostCommon(c("KIADO")).text()},
        {34, QStringLiteral("Legritkább kiadó"), books.leastCommon(c("KIADO")).text()},
        {35, QStringLiteral("Nyomdák száma"), n(books.distinctCount(c("NYOMDA")))},
        {36, QStringLiteral("Leggyakoribb nyomda"), books.mostCommon(c("NYOMDA")).text()},
        {37, QStringLiteral("Legritkább nyomda"), books.leastCommon(c("NYOMDA")).text()},
        {38, QStringLiteral("Legrégebbi tárolás dátuma"), books.earliest(c("TARDAT")).value},
        {39, QStringLiteral("Legújabb tárolás dátuma"), books.latest(c("TARDAT")).value},
        {40, QStringLiteral("Dedikált könyvek száma"), n(books.countWithValue(c("DEDIKALAS")))},
        {41, QStringLiteral("Selejtezett könyvek száma"), n(books.countTrue(c("SVE")))},
        {42, QStringLiteral("Legrégebbi seletezési dátum"), books.earliest(c("SDAT")).value},
        {43, QStringLiteral("Legújabb selejtezési dátum"), books.latest(c("SDAT")).value},
        {44, QStringLiteral("Kölcsönzött könyvek száma"), n(books.countTrue(c("KVE")))},
    };
}

}  // namespace polcaro::statistics
