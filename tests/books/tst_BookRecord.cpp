// The rules of a book record without a window or a database: the checks of "Tárol" and their
// order, the conversion of every value, the copies and the numbered titles, the HUF price,
// the description's stored form, and the texts a stored value is shown with.
#include "books/BookFields.h"
#include "books/BookRecord.h"

#include <QtTest>

using namespace polcaro::books;

namespace {

// Builds the BookInput that the tests below pass to checkBookInput and convertBookInput. Left out,
// copies is a null string, which stands for no copies given.
BookInput input(const QString& title, const QHash<QString, QString>& texts = {},
                const QString& copies = {}) {
    BookInput in;
    in.texts = texts;
    // The title goes in after the texts are copied, so it replaces a CIM entry that texts may
    // already hold.
    in.texts.insert(QStringLiteral("CIM"), title);
    in.copies = copies;
    return in;
}

}  // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once per row of
// that table. The class has no members, so no state passes from one row or test to the next.
class BookRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first failing check names its field; the checks run on the trimmed texts in the
    // order volumes, pages, weight, print run, the five money fields, copies.
    void checks_data() {
        // The column names and types here must match the QFETCH lines in checks(). columnsAndTexts
        // is a flat list in which a column name and its text alternate.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("columnsAndTexts");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("message");
        // A null string serves both as "no copies given" and as "no message expected"; QString
        // compares null and empty as equal.
        const QString none;
        QTest::newRow("blank title") << "   " << QStringList{} << none << "Cím megadása kötelező !";
        QTest::newRow("all fine") << "A" << QStringList{"OLDALSZ", " 12 ", "BAR", "12,5"} << "3"
                                  << none;
        QTest::newRow("comma money") << "A" << QStringList{"ERTEK", "1,5"} << none << none;
        // The comma is the decimal sign here, so 12.5 is refused where 12,5 passes.
        QTest::newRow("full stop money")
            << "A" << QStringList{"BAR", "12.5"} << none << "Hibás a beszerzési ár adat !";
        QTest::newRow("blank inside pages")
            << "A" << QStringList{"OLDALSZ", "1 2"} << none << "Hibás az oldalszám adat !";
        // A whole-number field refuses the comma that the money fields accept.
        QTest::newRow("comma in a whole number") << "A" << QStringList{"KESZPSZ", "1,5"} << none
                                                 << "Hibás a készítési plédányszám adat !";
        // Both fields are wrong, and the pages come first in the row. The expected message is
        // still the one for the volumes, so the order comes from the check and not from the input.
        QTest::newRow("volumes before pages") << "A" << QStringList{"OLDALSZ", "x", "KOTSZ", "y"}
                                              << none << "Hibás a kötetek száma adat !";
        QTest::newRow("print run before money") << "A" << QStringList{"BAR", "x", "KESZPSZ", "y"}
                                                << none << "Hibás a készítési plédányszám adat !";
        // No sign is accepted, so a negative weight fails at the character check.
        QTest::newRow("weight") << "A" << QStringList{"SULY", "-3"} << none
                                << "Hibás a súly adat !";
        // QString's own number conversion would read 1e3 as 1000; the character check refuses it
        // first.
        QTest::newRow("rate") << "A" << QStringList{"ARFOLYAM", "1e3"} << none
                              << "Hibás az árfolyam adat !";
        QTest::newRow("huf") << "A" << QStringList{"BARYOURCURR", "€"} << none
                             << "Hibás a beszerzési ár HUF-ban adat !";
        QTest::newRow("issue price")
            << "A" << QStringList{"KIADASIAR", "+1"} << none << "Hibás a kiadáskori ár adat !";
        // The price and the copies are both wrong here, and the message for the money field wins.
        QTest::newRow("money before copies") << "A" << QStringList{"ERTEK", "x"} << "x"
                                             << "Hibás az érték adat !";
        QTest::newRow("copies") << "A" << QStringList{} << "1a"
                                << "Hibás a tárolási példányszám adat !";
    }
    void checks() {
        QFETCH(QString, title);
        QFETCH(QStringList, columnsAndTexts);
        QFETCH(QString, copies);
        QFETCH(QString, message);
        QHash<QString, QString> texts;
        // Takes the list two by two: with four entries i is 0 and then 2. The bound i + 1 keeps a
        // trailing column name without a text from reading past the end.
        for (int i = 0; i + 1 < columnsAndTexts.size(); i += 2)
            texts.insert(columnsAndTexts[i], columnsAndTexts[i + 1]);
        QCOMPARE(checkBookInput(input(title, texts, copies)), message);
    }

    // Values pass the character check but are no numbers: refused before anything is written,
    // with the field's message.
    void unconvertibleValues_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Made of digits and commas alone, so the character check has nothing to object to; the
        // second comma makes the conversion fail.
        QTest::newRow("two commas") << "BAR"
                                    << "1,2,3"
                                    << "Hibás a beszerzési ár adat !";
        QTest::newRow("comma alone") << "ERTEK"
                                     << ","
                                     << "Hibás az érték adat !";
        // Eleven digits, above 2147483647, the largest signed 32-bit value, so the conversion must
        // refuse it and not wrap around.
        QTest::newRow("beyond 32 bits") << "OLDALSZ"
                                        << "99999999999"
                                        << "Hibás az oldalszám adat !";
    }
    void unconvertibleValues() {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const BookInput in = input(QStringLiteral("A"), {{column, text}});
        // This has to pass first: it proves that the refusal below comes from the conversion and
        // not from the earlier check.
        QCOMPARE(checkBookInput(in), QString());
        QString said;
        QVERIFY(!convertBookInput(in, EmptyNumbers::StoreNull, &said));
        QCOMPARE(said, message);
    }

    // Texts stay as typed; numbers are converted from their trimmed texts; empty number fields
    // are null in a new book and absent (kept) in a changed one, except the volumes.
    void conversion() {
        // KOTSZ and ARFOLYAM are both given empty so that the two modes can be compared on them;
        // TIP and SULY are not given at all.
        const BookInput in = input(QStringLiteral(" Cím "), {{"ISBN", " 963 "},
                                                             {"OLDALSZ", " 250 "},
                                                             {"BAR", "12,5"},
                                                             {"KOTSZ", ""},
                                                             {"ARFOLYAM", ""}});
        // The message pointer may be null when the caller does not need the reason; both
        // conversions here succeed.
        const auto fresh = convertBookInput(in, EmptyNumbers::StoreNull, nullptr);
        QVERIFY(fresh);
        QCOMPARE(fresh->value("CIM").toString(), QStringLiteral(" Cím "));
        QCOMPARE(fresh->value("ISBN").toString(), QStringLiteral(" 963 "));
        QCOMPARE(fresh->value("OLDALSZ"), QVariant(250));
        QCOMPARE(fresh->value("BAR").toDouble(), 12.5);
        // has() tells a column stored as null from a column left out, and that is the difference
        // between the two modes.
        QVERIFY(fresh->has("ARFOLYAM") && fresh->value("ARFOLYAM").isNull());
        QVERIFY(fresh->has("KOTSZ") && fresh->value("KOTSZ").isNull());
        // A text column missing from the input still gets an entry, with an empty text.
        QVERIFY(fresh->has("TIP") && fresh->value("TIP").toString().isEmpty());
        const auto changed = convertBookInput(in, EmptyNumbers::KeepStored, nullptr);
        QVERIFY(changed);
        // A number left empty (ARFOLYAM) and one not given (SULY) are treated alike: neither
        // appears in the result, so the stored value is not overwritten.
        QVERIFY(!changed->has("ARFOLYAM"));
        QVERIFY(!changed->has("SULY"));
        // The volumes are the exception: emptying the field sets it to null even in this mode.
        QVERIFY(changed->has("KOTSZ") && changed->value("KOTSZ").isNull());
        QVERIFY(!changed->has("SVE") && !changed->has("KVE") && !changed->has("FOTO"));
    }

    void titles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("message");
        const QString none;
        // Without copies the title comes back unnumbered, its surrounding blanks kept.
        QTest::newRow("no copies") << " Abc "
                                   << "" << QStringList{" Abc "} << none;
        QTest::newRow("blank copies") << "Abc"
                                      << "   " << QStringList{"Abc"} << none;
        QTest::newRow("three") << "Abc"
                               << " 3" << QStringList{"Abc /1", "Abc /2", "Abc /3"} << none;
        // The count is read as a number, so 002 gives two copies.
        QTest::newRow("leading zeros") << "Abc"
                                       << "002" << QStringList{"Abc /1", "Abc /2"} << none;
        // Zero is refused with a message; it does not count as "no copies given", which would
        // yield the plain title.
        QTest::newRow("zero") << "Abc"
                              << "0" << QStringList{} << kCopiesMessage;
        // Built from the constant, so the row still tests the first refused value when the bound
        // changes.
        QTest::newRow("above the bound")
            << "Abc" << QString::number(kMaxCopies + 1) << QStringList{} << kCopiesMessage;
        QTest::newRow("beyond 32 bits") << "Abc"
                                        << "9999999999" << QStringList{} << kCopiesMessage;
        // 297 characters plus the four of " /10" make 301, one over the limit of 300. Copies 1 to
        // 9 would fit with exactly 300, yet the whole request is refused and no titles are
        // returned.
        QTest::newRow("numbered title too long")
            << QString(297, QLatin1Char('x')) << "10" << QStringList{}
            << "A cím a példány sorszámával (\" /10\") együtt hosszabb 300 karakternél, "
               "rövidítse a címet !";
        // 297 characters plus the three of " /1" make exactly 300, which is still accepted.
        QTest::newRow("numbered title just fits")
            << QString(297, QLatin1Char('x')) << "1"
            << QStringList{QString(297, QLatin1Char('x')) + " /1"} << none;
    }
    void titles() {
        QFETCH(QString, title);
        QFETCH(QString, copies);
        QFETCH(QStringList, titles);
        QFETCH(QString, message);
        QString said;
        const auto got = bookTitles(title, copies, &said);
        QCOMPARE(said, message);
        // A refusal carries no list, and value_or turns it into an empty one; this is why the
        // refused rows expect an empty list next to their message.
        QCOMPARE(got.value_or(QStringList{}), titles);
    }

    void hufPrice_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("huf");  // "-" for no change
        QTest::addColumn<QString>("error");
        QTest::newRow("10 x 392,5") << "EUR"
                                    << "10"
                                    << "392,5"
                                    << "3925"
                                    << "";
        // The product 2.5 becomes 2 and, in the next row, 3.5 becomes 4. Together they rule out
        // both rounding halves up, which would give 3 here, and cutting off the fraction, which
        // would give 3 there.
        QTest::newRow("half to even down") << "EUR"
                                           << "1"
                                           << "2,5"
                                           << "2"
                                           << "";
        QTest::newRow("half to even up") << "EUR"
                                         << "1"
                                         << "3,5"
                                         << "4"
                                         << "";
        // Price and rate are trimmed: 2 x 300.25 is 600.5, which again rounds to the even
        // neighbour, 600.
        QTest::newRow("blanks around") << "USD"
                                       << " 2 "
                                       << " 300,25 "
                                       << "600"
                                       << "";
        // With the currency HUF nothing is calculated, although price and rate are both valid, so
        // a price typed by hand is not replaced.
        QTest::newRow("HUF typed by hand") << "HUF"
                                           << "10"
                                           << "392,5"
                                           << "-"
                                           << "";
        // The currency must match HUF exactly. Lower case, or the trailing blank in the next row,
        // makes it an ordinary currency, and 10 x 3 gives 30.
        QTest::newRow("huf in lower case") << "huf"
                                           << "10"
                                           << "3"
                                           << "30"
                                           << "";
        QTest::newRow("HUF with a blank") << "HUF "
                                          << "10"
                                          << "3"
                                          << "30"
                                          << "";
        // A blank rate, like an empty price in the next row, gives no result and no error; a
        // malformed number, as in the last row, gives an error.
        QTest::newRow("no rate") << "EUR"
                                 << "10"
                                 << "  "
                                 << "-"
                                 << "";
        QTest::newRow("no price") << "EUR"
                                  << ""
                                  << "3"
                                  << "-"
                                  << "";
        QTest::newRow("two commas") << "EUR"
                                    << "1,2,3"
                                    << "3"
                                    << "-"
                                    << "'1,2,3' nem érvényes szám !";
    }
    void hufPrice() {
        QFETCH(QString, currency);
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, huf);
        QFETCH(QString, error);
        QString said;
        // The qualified name is needed because this slot has the same name and would hide the
        // function.
        const auto got = polcaro::books::hufPrice(currency, price, rate, &said);
        // The "-" covers both "nothing to calculate" and "not a number"; the error text compared
        // next separates the two.
        QCOMPARE(got.value_or(QStringLiteral("-")), huf);
        QCOMPARE(said, error);
    }

    // Each line of the box is stored followed by CR LF, and comes back as it was.
    void description_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        // An empty box is stored as an empty text and not as one empty line with its CR LF.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one line") << "egy"
                                  << "egy\r\n";
        QTest::newRow("two lines") << "egy\nkettő"
                                   << "egy\r\nkettő\r\n";
        // The line break at the end opens a fourth, empty line, which gets its own CR LF. The
        // stored text therefore ends in two of them, and the way back drops just one.
        QTest::newRow("empty last line") << "Leírás:\n\nszöveg\n"
                                         << "Leírás:\r\n\r\nszöveg\r\n\r\n";
    }
    void description() {
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QCOMPARE(storedDescription(box), stored);
        QCOMPARE(boxDescription(stored), box);
    }

    // A null is shown as 0, so the text does not tell it from a stored zero. Money is written with
    // the comma that checkBookInput accepts, and a whole amount gets no decimals.
    void shownNumbers() {
        QCOMPARE(wholeNumberText(QVariant()), QStringLiteral("0"));
        QCOMPARE(wholeNumberText(QVariant(250)), QStringLiteral("250"));
        QCOMPARE(moneyText(QVariant()), QStringLiteral("0"));
        QCOMPARE(moneyText(QVariant(12.5)), QStringLiteral("12,5"));
        QCOMPARE(moneyText(QVariant(3925.0)), QStringLiteral("3925"));
    }

    // The fields stand in the window's tab order and the lists in their numbered order.
    void fieldTable() {
        QStringList columns;
        for (const BookField& f : bookFields()) columns << f.column;
        // Adding or removing a field changes this count. For the order, the test fixes the first
        // and last columns here and the complete sequence for the lists below.
        QCOMPARE(columns.size(), 32);
        QCOMPARE(columns.first(), QStringLiteral("CIM"));
        QCOMPARE(columns.last(), QStringLiteral("TARDAT"));
        QCOMPARE(listColumns(),
                 QStringList({"TIP", "KAT", "SZERZO", "NYELV", "FORMATUM", "KOTES", "BORITO",
                              "BESZMODJA", "BESZFORR", "PENZNEM", "KIADO", "NYOMDA"}));
    }
};

// This main creates a QCoreApplication, so the tests run without a display and must not create
// widgets. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(BookRecordTest)
#include "tst_BookRecord.moc"
