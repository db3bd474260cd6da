// The discard run on a real database: which books each condition discards, what a discard
// writes into the book and its lending, the log row of every run, the export file byte for
// byte, and the runs that stop before anything changes.
#include "DiscardFixture.h"
#include "common/Windows1250.h"
#include "test_config.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::discard;
using test::DiscardFixture;

namespace {

// Builds conditions with only the value test ticked. Relation and number stay text, exactly as a
// user would type them, so a test can also hand over a relation such as "=>" that the run has to
// refuse. The lending fields keep the defaults of DiscardConditions.
DiscardConditions byValue(const QString& relation, const QString& number) {
    DiscardConditions c;
    c.byValue = true;
    c.valueRelation = relation;
    c.valueNumber = number;
    return c;
}

// The counterpart for the open lending time, where the number is counted in days. A test that
// needs both conditions starts from one helper and sets the other three fields itself.
DiscardConditions byLending(const QString& relation, const QString& number) {
    DiscardConditions c;
    c.byLending = true;
    c.lendingRelation = relation;
    c.lendingNumber = number;
    return c;
}

// An unused condition is stored as an empty value, which the data layer writes as NULL.
const QString kLogColumns =
    QStringLiteral("SDAT, FELTA, FELTB, FELTC, EXPALL, DARAB, BAR, ROUND(AR, 6), ROUND(ERT, 6)");

}  // namespace

// One fixture serves the whole class: the database is created once, and start and stop enclose
// each test function and each data row. A test puts in rows with book() and lending(), calls
// run(), then reads the tables back through rows(), which joins the columns with "|" and shows
// NULL as <null>. Comparing whole rows this way also catches columns that a run should have left
// alone.
class DiscardRunTest : public QObject {
    Q_OBJECT
    DiscardFixture f;

    // Starts the run directly, without pressing any button of the window. The result is empty when
    // the run stops before changing anything, and holds count, price and value otherwise, even
    // when no book was discarded. An empty path asks for no export.
    std::optional<DiscardTotals> run(const DiscardConditions& c, const QString& path = {}) {
        return f.windows->discard().discardRun().run(c, path);
    }
    // Sorted by date only, and runs within one test carry the same date, so the order of several
    // rows is not fixed. Tests with more than one run therefore read DARAB and sort by it. The two
    // sums are rounded to 6 places so that binary fractions do not show up in the compared text.
    QStringList log() const {
        return f.rows(QStringLiteral("S_Naplo"), kLogColumns, QStringLiteral("SDAT"));
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("discard_run")); }
    void init() { f.start(); }
    // An answer queued with answerYes or answerNo must be used up by a question. If the run never
    // asks, the leftover answer fails the test here, so queuing an answer also checks that the
    // question came.
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // The book's value is rounded to a whole number before it is compared, with halves going to
    // the even neighbour: 99.5 and 100.5 both become 100, 100.4 becomes 100, 100.6 becomes 101 and
    // 101.5 becomes 102. Three of the five books therefore equal 100. Rounding halves upwards
    // would lose 100.5.
    void valueEqualRoundsHalvesToEven() {
        for (double v : {99.5, 100.4, 100.5, 100.6, 101.5})
            f.book(QStringLiteral("Könyv %1").arg(v), v, {{"BARYOURCURR", 10.0}});
        const auto totals = run(byValue(QStringLiteral("="), QStringLiteral("100")));
        QVERIFY(totals);
        // Titles come back in text order, so "100.4" stands before "99.5".
        QCOMPARE(f.discardedTitles(), (QStringList{"Könyv 100.4", "Könyv 100.5", "Könyv 99.5"}));
        QCOMPARE(f.rows("Konyv", "SDAT, SOK, KVE", "CIM").first(),
                 QStringLiteral("2024.03.15|Érték = 100|0"));
        QCOMPARE(totals->count, 3);
        // The row holds the date, the value condition, two unused conditions, the export text, the
        // count and three sums. AR adds up BARYOURCURR, 3 x 10 = 30, and ERT adds up the unrounded
        // values, 99.5 + 100.4 + 100.5 = 300.4.
        QCOMPARE(log(),
                 QStringList{"2024.03.15|Érték = 100|<null>|<null>|Nem készült|3|0|30|300.4"});
        // A run that succeeds without an export shows the user no message at all.
        QVERIFY(f.dialogs->said().isEmpty());
    }

    // A book with no value counts as below 1 and is not skipped. 0.5 is below 1 with or without
    // rounding, since the half goes to the even 0, while exactly 1 stays.
    void lessThanOneTakesBookWithoutValue() {
        f.book(QStringLiteral("Érték nélkül"));
        f.book(QStringLiteral("Fél"), 0.5);
        f.book(QStringLiteral("Egy"), 1.0);
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("1"))));
        QCOMPARE(f.discardedTitles(), (QStringList{"Érték nélkül", "Fél"}));
        // By title the rows are Egy, Érték nélkül, Fél, so index 1 is the book without a value.
        // Its reason is worded like that of any other book.
        QCOMPARE(f.rows("Konyv", "SOK", "CIM").value(1), QStringLiteral("Érték < 1"));
    }

    // Five books, of which only A qualifies; each of the others fails for one reason of its own.
    // The days between include 29 February 2024, which is why 365 days reach back to 16 March and
    // not to 15 March.
    void lendingTimeAtTheBoundary() {
        // Today is 2024.03.15: 365 whole days from 2023.03.16 00:00:00, 364 a second later.
        f.book(QStringLiteral("A"), 10.0, {{"KVE", true}});
        f.lending(QStringLiteral("A"), QStringLiteral("2023.03.16 00:00:00"));
        f.book(QStringLiteral("B"), 10.0, {{"KVE", true}});
        // One second later leaves 364 days, 23 hours, 59 minutes and 59 seconds. The unfinished
        // day is dropped, so 364 is compared with 365 and B stays.
        f.lending(QStringLiteral("B"), QStringLiteral("2023.03.16 00:00:01"));
        f.book(QStringLiteral("C"), 10.0);  // no open lending: a long closed one only
        f.lending(QStringLiteral("C"), QStringLiteral("2020.01.01 10:00:00"),
                  QStringLiteral("2020.01.02 10:00:00"));
        f.book(QStringLiteral("D"), 10.0, {{"KVE", true}});  // unreadable take-away time
        f.lending(QStringLiteral("D"), QStringLiteral("tavaly tavasszal"));
        f.book(QStringLiteral("e"), 10.0, {{"KVE", true}});  // titles match letter case exactly
        // The lending names "E" but the book is "e". The lending is old enough to discard the
        // book, so a comparison that ignores letter case would add "e" to the result.
        f.lending(QStringLiteral("E"), QStringLiteral("2020.01.01 10:00:00"));

        QVERIFY(run(byLending(QStringLiteral(">="), QStringLiteral("365"))));
        QCOMPARE(f.discardedTitles(), QStringList{"A"});
        // The book's reason says "Nyitott kölcsönzési idelye" while the log row further down says
        // "Nyitott kölcsönzési idő". These are two separate texts, and each is compared as it
        // stands. KVE goes back to 0 because the discarded book no longer counts as lent.
        QCOMPARE(f.rows("Konyv", "CIM, SVE, SDAT, SOK, KVE", "CIM").first(),
                 QStringLiteral("A|1|2024.03.15|Nyitott kölcsönzési idelye >= 365|0"));
        // Closing a lending writes the run's date without a time into the return column, and sets
        // the discard flag and the discard date. STORNVA stays 0, so the lending is closed but not
        // cancelled. C keeps its own return time, and B, D and E are untouched.
        QCOMPARE(
            f.rows("Kolcsonzes", "KONYV_CIM, VISSZAH_DATIDOP, SELEJTEZVE, SELEJTEZVE_DAT, STORNVA",
                   "KONYV_CIM, ELVITEL_DATIDOP"),
            (QStringList{"A|2024.03.15|1|2024.03.15|0", "B|<null>|0|<null>|0",
                         "C|2020.01.02 10:00:00|0|<null>|0", "D|<null>|0|<null>|0",
                         "E|<null>|0|<null>|0"}));
        // The run that met an unreadable time still ends with its log row.
        QCOMPARE(
            log(),
            QStringList{
                "2024.03.15|<null>|<null>|Nyitott kölcsönzési idő >= 365|Nem készült|1|0|0|10"});
    }

    // A book that meets both conditions is discarded once, and the value condition gives the
    // reason. The cheap book has also been out for more than 30 days, yet its SOK says only "Érték
    // <= 10".
    void bothConditionsDiscardEitherOnce() {
        f.book(QStringLiteral("Olcsó és régen kint"), 5.0, {{"KVE", true}, {"BARYOURCURR", 1.5}});
        f.lending(QStringLiteral("Olcsó és régen kint"), QStringLiteral("2020.05.01 12:00:00"));
        f.book(QStringLiteral("Drága és régen kint"), 50.0, {{"KVE", true}, {"BARYOURCURR", 2.0}});
        f.lending(QStringLiteral("Drága és régen kint"), QStringLiteral("2021.05.01 12:00:00"));
        // This book fails both conditions: 50 is above 10 and it has no lending.
        f.book(QStringLiteral("Drága és bent"), 50.0);
        DiscardConditions c = byValue(QStringLiteral("<="), QStringLiteral("10"));
        c.byLending = true;
        c.lendingRelation = QStringLiteral(">");
        c.lendingNumber = QStringLiteral("30");

        QVERIFY(run(c));
        QCOMPARE(f.rows("Konyv", "CIM, SVE, SOK, KVE", "CIM"),
                 (QStringList{"Drága és bent|0|<null>|0",
                              "Drága és régen kint|1|Nyitott kölcsönzési idelye > 30|0",
                              "Olcsó és régen kint|1|Érték <= 10|0"}));
        // The value condition closes the book's open lending too.
        QCOMPARE(
            f.rows("Kolcsonzes", "KONYV_CIM, VISSZAH_DATIDOP, SELEJTEZVE", "KONYV_CIM"),
            (QStringList{"Drága és régen kint|2024.03.15|1", "Olcsó és régen kint|2024.03.15|1"}));
        // The log names both conditions, although each book records only one reason. The count is
        // 2, not the 3 matches found, and the sums take each book once: 1.5 + 2.0 = 3.5 for the
        // price and 5 + 50 = 55 for the value.
        QCOMPARE(log(), QStringList{"2024.03.15|Érték <= 10|<null>|Nyitott kölcsönzési idő > 30|"
                                    "Nem készült|2|0|3.5|55"});
    }

    // An empty result is not a failure: run() still returns totals, and the log gets a row with
    // zeros in the count and the sums.
    void runsThatDiscardNothingStillLog() {
        f.book(QStringLiteral("Értékes"), 1000.0);
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("5"))));
        QVERIFY(f.discardedTitles().isEmpty());
        QCOMPARE(log(), QStringList{"2024.03.15|Érték < 5|<null>|<null>|Nem készült|0|0|0|0"});

        // A second run with the same conditions discards nothing new.
        f.book(QStringLiteral("Olcsó"), 1.0);
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("5"))));
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("5"))));
        QCOMPARE(f.discardedTitles(), QStringList{"Olcsó"});
        // The three runs counted 0, 1 and 0. They share one date, so the rows are sorted by count
        // and read 0, 0, 1.
        QCOMPARE(f.rows("S_Naplo", "DARAB", "DARAB"), (QStringList{"0", "0", "1"}));
    }

    // Covers the two extremes of an exported book: one with little more than a title and a value,
    // and one with nearly every column filled, including an empty dedication and a description of
    // two lines. The third book costs 9000, above the limit of 5000, and must not appear in the
    // file.
    void exportFileByteForByte() {
        f.book(QStringLiteral("Zord idő"), 100.0);
        // The values differ in kind on purpose: whole numbers, fractions such as 4000.5 and 12.5,
        // dates kept as text, and accented letters. Changing one of them means changing the
        // expected file too.
        f.book(QStringLiteral("A kőszívű ember fiai"), 4000.5,
               {{"TIP", "Regény"},
                {"KAT", "Szépirodalom"},
                {"KSZO", "klasszikus"},
                {"SZERZO", "Jókai Mór"},
                {"KIADAS", "3."},
                {"KIADEV", "1869"},
                {"KOTSZ", 2},
                {"ISBN", "963-11-1234-5"},
                {"NYELV", "magyar"},
                {"FORMATUM", "A5"},
                {"OLDALSZ", 512},
                {"KOTES", "kemény"},
                {"BORITO", "védőborító"},
                {"SULY", 640},
                {"BESZMODJA", "vásárlás"},
                {"BESZBIZAZ", "SZ-2019/17"},
                {"BESZFORR", "Antikvárium Kft."},
                {"BESZDAT", "2019.07.21"},
                {"PENZNEM", "EUR"},
                {"BAR", 12.5},
                {"ARFOLYAM", 314.0},
                {"BARYOURCURR", 3925.0},
                {"KIADASIAR", 80.0},
                {"ALLAPOT", "jó"},
                {"KIADO", "Franklin"},
                {"NYOMDA", "Kner"},
                {"KESZPSZ", 3000},
                {"MEGTALALH", "II. polc"},
                {"DEDIKALAS", ""},
                {"TARDAT", "2019.07.22"},
                {"LEIRAS", "Első sor\r\nMásodik sor"}});
        f.book(QStringLiteral("Marad"), 9000.0);
        const QString path = f.folder->filePath(QStringLiteral("selejt.txt"));
        {
            // An existing file is emptied when the user allows it.
            QFile old(path);
            // The block ends the life of this QFile, which closes it and writes its buffer out
            // before the run opens the same path. The 5000 filler bytes would show in the
            // comparison if the export did not cut the old file.
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(5000, 'x'));
        }
        // Queued before the run, because the question is asked and answered inside run().
        f.dialogs->answerYes();
        QVERIFY(run(byValue(QStringLiteral("<="), QStringLiteral("5000")), path));
        // value(0) gives a default entry when nothing was said, so a missing question fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(f.dialogs->said().value(0),
                 (test::Said{
                     QStringLiteral("Felülírás:"),
                     QStringLiteral("A megadott export állománynév már létezik !  Felülírható?")}));

        QFile written(path),
            expected(QStringLiteral(POLCARO_DISCARD_DATA_DIR "/export_two_books.txt"));
        // Both files are opened without the Text flag, so line ends are compared as the bytes they
        // are.
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected.readAll());
        // The log keeps the full path of a finished export, in the column that otherwise holds
        // "Nem készült".
        QCOMPARE(f.rows("S_Naplo", "EXPALL, DARAB", "SDAT"), QStringList{path + "|2"});
    }

    // Refusing the overwrite cancels only the export. The discard goes on, the old file keeps its
    // bytes, and the log says "Nem készült" although a path was given.
    void noToOverwriteRunsWithoutExport() {
        f.book(QStringLiteral("Olcsó"), 1.0);
        const QString path = f.folder->filePath(QStringLiteral("marad.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("régi tartalom");
        }
        f.dialogs->answerNo();
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("5")), path));
        QCOMPARE(f.discardedTitles(), QStringList{"Olcsó"});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("régi tartalom"));
        QCOMPARE(f.rows("S_Naplo", "EXPALL, DARAB", "SDAT"), QStringList{"Nem készült|1"});
    }

    // The first row fails on the relation, since "=>" is not an accepted spelling. The second has
    // a good condition but a path in a folder that does not exist. Its message stays empty because
    // part of the text comes from the system; the test then looks only for the path in it.
    void runsThatStopBeforeAnyChange_data() {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<bool>("badFile");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("validation") << "=>" << false << "Selejtezési hiba::"
                                    << "Hibás selejtezési feltétel (Érték reláció) !!!";
        QTest::newRow("export file cannot be created") << "<" << true << "Hiba történt:"
                                                       << "";
    }
    void runsThatStopBeforeAnyChange() {
        QFETCH(QString, relation);
        QFETCH(bool, badFile);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        // With "<" and 5 this book would be discarded, so in the export row its survival shows
        // that the file is opened before any book is changed.
        f.book(QStringLiteral("Olcsó"), 1.0);
        const QString path =
            badFile ? f.folder->filePath(QStringLiteral("nincs/ilyen/mappa/x.txt")) : QString();
        // An empty result, a single message and an empty log belong together: a run stopped this
        // early leaves no log row, unlike one that finds no book.
        QVERIFY(!run(byValue(relation, QStringLiteral("5")), path));
        // Checked before first() is called, which needs a list that is not empty.
        QCOMPARE(f.dialogs->said().size(), 1);
        QCOMPARE(f.dialogs->said().first().caption, caption);
        if (!message.isEmpty())
            QCOMPARE(f.dialogs->said().first().text, message);
        else
            QVERIFY(f.dialogs->said().first().text.contains(path));
        QVERIFY(f.discardedTitles().isEmpty());
        QVERIFY(log().isEmpty());
    }

    void aBookAndItsLendingChangeTogether() {
        // Another workstation holds the lending row; the user gives up the edit. The book's
        // change, already stored in the same transaction, must not stay behind.
        f.book(QStringLiteral("Kint"), 1.0, {{"KVE", true}});
        f.lending(QStringLiteral("Kint"), QStringLiteral("2024.03.01 10:00:00"));
        f.book(QStringLiteral("Olcsó"), 2.0);
        // The second connection plays the other workstation. The SELECT has no WHERE, so it locks
        // every lending row, and the locks last as long as the transaction. hold is declared after
        // the connection, so it is destroyed first, and both outlive the run.
        auto other = f.database->connect();
        db::Transaction hold(*other);
        other->exec(QStringLiteral("SELECT * FROM Kolcsonzes FOR UPDATE"));
        // The locked lending makes the run ask whether to try again. The answer no gives up this
        // book only, and the run moves on to the next.
        f.dialogs->answerNo();

        const auto totals = run(byValue(QStringLiteral("<"), QStringLiteral("5")));
        QVERIFY(totals);
        QCOMPARE(f.dialogs->questions().size(), 1);
        QCOMPARE(f.discardedTitles(), QStringList{"Olcsó"});
        // SVE, SOK and KVE are as they were inserted, which shows that the book's change was
        // rolled back along with the lending's.
        QCOMPARE(f.rows("Konyv", "CIM, SVE, SOK, KVE", "CIM").first(),
                 QStringLiteral("Kint|0|<null>|1"));
        // A book that was rolled back is counted neither in the totals nor in the log row.
        QCOMPARE(totals->count, 1);
        QCOMPARE(f.rows("S_Naplo", "DARAB", "DARAB"), QStringList{"1"});
        // The datasets show the server's rows again.
        db::TableDataset& books = f.dm->tbl_Konyv;
        // findKey moves the dataset to the row, so the field read next belongs to this book. A
        // value left over from the abandoned edit would still show SVE as true.
        QVERIFY(books.findKey(QStringLiteral("Kint")));
        QVERIFY(!books.field(QStringLiteral("SVE")).asBoolean());
    }

    // Each kind of book with both conditions ticked: which are discarded, for which reason,
    // and which lendings close. A lending is open while it is neither returned nor cancelled.
    void candidatesAsTheWalkDecides() {
        // The flag is given by hand, because the book and its lending are inserted separately
        // here. It is set for the books with an open lending and left out for those whose lending
        // is cancelled.
        const QVariantMap lent{{"KVE", true}};
        f.book(QStringLiteral("Csak érték"), 5.0, {{"BARYOURCURR", 1.25}});
        f.book(QStringLiteral("Csak kölcsönzés"), 50.0, {{"KVE", true}, {"BARYOURCURR", 2.0}});
        f.lending(QStringLiteral("Csak kölcsönzés"), QStringLiteral("2020.05.01 12:00:00"));
        // Meets both conditions, and the value decides the reason.
        f.book(QStringLiteral("Mindkettő"), 5.0, lent);
        f.lending(QStringLiteral("Mindkettő"), QStringLiteral("2021.01.01 08:00:00"));
        // An old lending returned, a new one open: the new one decides.
        f.book(QStringLiteral("Régi vissza, új kint"), 50.0, lent);
        f.lending(QStringLiteral("Régi vissza, új kint"), QStringLiteral("2019.01.01 10:00:00"),
                  QStringLiteral("2019.02.01 10:00:00"));
        // Only 14 days before the run, far below 365, and 50 is above 10, so this book stays with
        // its lending open.
        f.lending(QStringLiteral("Régi vissza, új kint"), QStringLiteral("2024.03.01 10:00:00"));
        // A new lending returned, an old one still open: the old one decides and closes.
        f.book(QStringLiteral("Új vissza, régi kint"), 50.0, lent);
        f.lending(QStringLiteral("Új vissza, régi kint"), QStringLiteral("2024.02.01 10:00:00"),
                  QStringLiteral("2024.02.10 10:00:00"));
        // Entered after the newer lending on purpose: neither the order of entry nor the latest
        // date may decide, only which lending is still open.
        f.lending(QStringLiteral("Új vissza, régi kint"), QStringLiteral("2019.06.01 10:00:00"));
        // Cancelled lendings hold no book, however old.
        f.book(QStringLiteral("Sztornózott"), 50.0);
        f.lending(QStringLiteral("Sztornózott"), QStringLiteral("2018.01.01 10:00:00"));
        f.book(QStringLiteral("Sztornózott, olcsó"), 5.0);
        f.lending(QStringLiteral("Sztornózott, olcsó"), QStringLiteral("2018.01.01 10:00:00"));
        // lending() is given no cancel mark here, so it is set straight in the database. The
        // pattern covers the lendings of both cancelled books and no others.
        f.database->admin().exec(
            QStringLiteral("UPDATE Kolcsonzes SET STORNVA = 1 WHERE KONYV_CIM LIKE 'Sztorn%'"));
        f.book(QStringLiteral("Már selejtezett"), 5.0, {{"SOK", "korábban"}});
        // Only "Már selejtezett" has a reason at this point, so it alone is marked as discarded.
        // Its value of 5 would meet the condition, but a discarded book is passed over and keeps
        // its old reason and its empty date.
        f.database->admin().exec(QStringLiteral("UPDATE Konyv SET SVE = 1 WHERE SOK IS NOT NULL"));
        f.book(QStringLiteral("Marad"), 50.0);

        DiscardConditions c = byValue(QStringLiteral("<="), QStringLiteral("10"));
        c.byLending = true;
        c.lendingRelation = QStringLiteral(">=");
        c.lendingNumber = QStringLiteral("365");
        const QString path = f.folder->filePath(QStringLiteral("selejt.txt"));
        const auto totals = run(c, path);
        QVERIFY(totals);

        QCOMPARE(
            f.rows("Konyv", "CIM, SVE, SDAT, SOK, KVE", "CIM"),
            (QStringList{"Csak érték|1|2024.03.15|Érték <= 10|0",
                         "Csak kölcsönzés|1|2024.03.15|Nyitott kölcsönzési idelye >= 365|0",
                         "Már selejtezett|1|<null>|korábban|0", "Marad|0|<null>|<null>|0",
                         "Mindkettő|1|2024.03.15|Érték <= 10|0",
                         "Régi vissza, új kint|0|<null>|<null>|1", "Sztornózott|0|<null>|<null>|0",
                         "Sztornózott, olcsó|1|2024.03.15|Érték <= 10|0",
                         "Új vissza, régi kint|1|2024.03.15|Nyitott kölcsönzési idelye >= 365|0"}));
        // A cancelled lending stays as it was even when its book is discarded for its value: no
        // return date and no discard mark. For "Új vissza, régi kint" only the open lending of
        // 2019 closes, and the returned one keeps its time.
        QCOMPARE(f.rows("Kolcsonzes",
                        "KONYV_CIM, ELVITEL_DATIDOP, VISSZAH_DATIDOP, SELEJTEZVE, "
                        "SELEJTEZVE_DAT, STORNVA",
                        "KONYV_CIM, ELVITEL_DATIDOP"),
                 (QStringList{
                     "Csak kölcsönzés|2020.05.01 12:00:00|2024.03.15|1|2024.03.15|0",
                     "Mindkettő|2021.01.01 08:00:00|2024.03.15|1|2024.03.15|0",
                     "Régi vissza, új kint|2019.01.01 10:00:00|2019.02.01 10:00:00|0|<null>|0",
                     "Régi vissza, új kint|2024.03.01 10:00:00|<null>|0|<null>|0",
                     "Sztornózott|2018.01.01 10:00:00|<null>|0|<null>|1",
                     "Sztornózott, olcsó|2018.01.01 10:00:00|<null>|0|<null>|1",
                     "Új vissza, régi kint|2019.06.01 10:00:00|2024.03.15|1|2024.03.15|0",
                     "Új vissza, régi kint|2024.02.01 10:00:00|2024.02.10 10:00:00|0|<null>|0"}));
        // The five are Csak érték, Csak kölcsönzés, Mindkettő, "Sztornózott, olcsó" and "Új
        // vissza, régi kint". Prices give 1.25 + 2.0 = 3.25, and values give 5 + 50 + 5 + 5 + 50 =
        // 115.
        QCOMPARE(totals->count, 5);
        QCOMPARE(totals->price, 3.25);
        QCOMPARE(totals->value, 115.0);

        // The export lists the discarded books in the order of the book table.
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QList<QByteArray> exported, discarded;
        // The export is in Windows-1250, one byte per letter, so the title starts at byte 19 of
        // its line whatever accents come before it. Splitting at the line feed leaves the carriage
        // return on each title, which is why one is added to the expected titles below.
        for (const QByteArray& line : written.readAll().split('\n'))
            if (line.startsWith(toWindows1250(QStringLiteral("Cím ")))) exported << line.mid(19);
        // The server does the sorting, so the expected order follows the database's own collation.
        // The date filter leaves out the book discarded earlier, whose SDAT is NULL.
        QSqlQuery q = f.database->admin().exec(
            QStringLiteral("SELECT CIM FROM Konyv WHERE SDAT = '2024.03.15' ORDER BY CIM"));
        while (q.next()) discarded << toWindows1250(q.value(0).toString() + QStringLiteral("\r"));
        QCOMPARE(exported, discarded);

        // The open datasets show the discards.
        QVERIFY(f.dm->tbl_Konyv.findKey(QStringLiteral("Mindkettő")));
        QVERIFY(f.dm->tbl_Konyv.field(QStringLiteral("SVE")).asBoolean());
        QVERIFY(!f.dm->tbl_Konyv.field(QStringLiteral("KVE")).asBoolean());
    }

    void aBookInEditElsewhereIsAskedAbout() {
        // Another workstation has the book in edit state (its named row lock).
        f.book(QStringLiteral("Szerkesztik"), 1.0);
        auto other = f.database->connect();
        // The lock is tied to a name and not to a table row, so both sides must build the same
        // name. It is taken from the program's own connection but held by the other one.
        QVERIFY(other->tryLock(f.dm->UniConnection2.rowLockName(QStringLiteral("Konyv"),
                                                                QStringLiteral("Szerkesztik"))));
        // Declines the retry. The run then passes over the book and still ends with a log row,
        // with a count of 0.
        f.dialogs->answerNo();
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("5"))));
        QCOMPARE(f.dialogs->questions(),
                 QStringList{"Adatrekord nem szerkeszthető (másik felhasználó zárolta) ! "
                             "Megpróbáljuk újra ?"});
        QVERIFY(f.discardedTitles().isEmpty());
        QCOMPARE(f.rows("S_Naplo", "DARAB", "DARAB"), QStringList{"0"});

        // Once the edit ends, the next run discards it.
        other.reset();
        // Destroying the connection above released its named lock. The same run now discards the
        // book without a new question.
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("5"))));
        QCOMPARE(f.discardedTitles(), QStringList{"Szerkesztik"});
    }

    // The filters set here would hide what the run needs: "SVE = True" leaves out each book not
    // yet discarded. The run must look past them and afterwards put back both the filter text and
    // the switched-on state.
    void filtersAreRestored() {
        f.book(QStringLiteral("Olcsó"), 1.0);
        // An open lending that is not cancelled, so the filter hides it. The count of 0 below
        // shows that the filter is really applied again, not only stored.
        f.lending(QStringLiteral("Más"), QStringLiteral("2020.01.01 10:00:00"));
        db::TableDataset& lendings = f.dm->tbl_Kolcsonzes;
        db::TableDataset& books = f.dm->tbl_Konyv;
        lendings.setFilter(QStringLiteral("STORNVA = True"));
        lendings.setFiltered(true);
        books.setFilter(QStringLiteral("SVE = True"));
        books.setFiltered(true);
        QVERIFY(run(byValue(QStringLiteral("<"), QStringLiteral("5"))));
        QCOMPARE(lendings.filter(), QStringLiteral("STORNVA = True"));
        QVERIFY(lendings.isFiltered());
        QCOMPARE(lendings.recordCount(), 0);
        QVERIFY(books.isFiltered());
        QCOMPARE(books.filter(), QStringLiteral("SVE = True"));
        QCOMPARE(books.recordCount(), 1);  // the book just discarded
    }
};

// The class is declared in a source file and has Q_OBJECT, so the generated moc code is included
// after it. Without that line its signals and slots would not link.
QTEST_MAIN(DiscardRunTest)
#include "tst_DiscardRun.moc"
