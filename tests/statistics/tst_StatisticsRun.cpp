// The statistics run: the key that no row has, the run's rows in the grid and the count, the
// printout, and the clean-up on closing that leaves another workstation's run alone.
#include "StatisticsFixture.h"
#include "printing/PageOutput.h"
#include "ui/DatasetGrid.h"

#include <QHeaderView>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::statistics;
using test::StatisticsFixture;
using test::Workstation;

namespace {

// The rows the window's dataset shows, "AZ SZOV = NUM", in order.
QStringList shownRows(const db::TableDataset& rows) {
    // Reads the dataset row by row without sorting, so callers that need a fixed order among rows
    // of equal AZ sort the result themselves.
    QStringList out;
    for (int i = 0; i < rows.recordCount(); ++i)
        out << rows.valueAt(i, QStringLiteral("AZ")).toString() + QLatin1Char(' ') +
                   rows.valueAt(i, QStringLiteral("SZOV")).toString() + QStringLiteral(" = ") +
                   rows.valueAt(i, QStringLiteral("NUM")).toString();
    return out;
}

}  // namespace

// Every function works on the shared fixture: the database is made once, while init() and
// cleanup() start and stop the workstation around each function and each data row. Key counts go
// to the table itself, so they see the rows of every workstation, whatever a grid is filtered to.
class StatisticsRunTest : public QObject {
    Q_OBJECT
    StatisticsFixture f;

    // Counts the rows under this key in the whole table. The key is placed straight into the SQL
    // text, which suits the plain digit keys used here.
    qint64 rowsWithKey(const QString& key) const {
        return f.count(QStringLiteral("SELECT COUNT(*) FROM Stat_tmp WHERE KEYF = '%1'").arg(key));
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("statistics_run")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "an unexpected message or an unused answer"); }
    void cleanupTestCase() { f.dropDatabase(); }

    void runKeyIsOneNoRowHas() {
        // Two stored rows occupy the keys 7 and 8, which are the first two numbers the scripted
        // draw will offer.
        f.insert(QStringLiteral("Stat_tmp"), {"SZOV", "NUM", "AZ", "KEYF"},
                 {{"x", "1", 1, "7"}, {"y", "2", 2, "8"}});
        QList<quint32> draws{7, 8, 9};
        quint32 seenBound = 0;
        // The draws 7 and 8 are refused because rows hold them, and 9 is returned. The list has
        // exactly three numbers, so a fourth draw would find it empty. The callback also notes the
        // bound it was given last.
        const QString key = drawRunKey(f.ws->dm->UniConnection2, [&](quint32 bound) {
            seenBound = bound;
            return draws.takeFirst();
        });
        QCOMPARE(key, QStringLiteral("9"));
        QCOMPARE(seenBound, 1310065408u);
    }

    void windowShowsTheRunAndClosingRemovesIt() {
        // Both authors share one nationality, so the rarest and the most common come out the same,
        // with a count of 2. The birth years differ, so the earliest, 1817, counts one author.
        f.insert(QStringLiteral("Szerzo"), {"NEV", "NEMZETISEG", "SZUL_EV"},
                 {{"Jókai Mór", "magyar", "1825"}, {"Arany János", "magyar", "1817"}});
        TForm57& w = f.ws->windows->authors();
        // The draw is fixed before show(), because the window is expected to hold its key and its
        // stored rows as soon as it is shown.
        w.run().setDraw([](quint32) { return 4242u; });
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Statisztikai adatok - Szerzők:"));
        QCOMPARE(w.run().key(), QStringLiteral("4242"));
        QCOMPARE(rowsWithKey(QStringLiteral("4242")), 11);
        QCOMPARE(w.countText(), QStringLiteral("11"));
        // A reference to the workstation's own dataset, not a snapshot: the checks after finish()
        // read its state at that moment through the same name.
        const db::TableDataset& rows = f.ws->dm->tbl_Stat_tmp;
        QCOMPARE(shownRows(rows).mid(0, 3),
                 (QStringList{"1 Tárolt szerzők száma = 2",
                              "2 Legritkább nemzetiségű szerzők = magyar  -  2",
                              "3 Leggyakoribb nemzetiségű szerzők = magyar  -  2"}));
        QCOMPARE(shownRows(rows).at(7), QStringLiteral("8 Legkorábbi születési év = 1817  -  1"));

        const ui::DatasetGrid* grid = w.grid();
        QStringList titles;
        // Walks the columns by visual position and translates each to its logical index, so the
        // titles come in the order seen on screen. Hidden columns are left out, which leaves just
        // the two that a user sees.
        for (int v = 0; v < grid->horizontalHeader()->count(); ++v) {
            const int logical = grid->horizontalHeader()->logicalIndex(v);
            if (!grid->isColumnHidden(logical))
                titles << grid->model()->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(titles, (QStringList{"Azonosító", "Tárolva"}));

        // Closing has to do three things: hide the window, delete the rows of key 4242 and take
        // the filter off the dataset, flag and text alike.
        w.finish();
        QVERIFY(!w.isVisible());
        QCOMPARE(rowsWithKey(QStringLiteral("4242")), 0);
        QVERIFY(!rows.isFiltered());
        QVERIFY(rows.filter().isEmpty());
    }

    void twoWorkstationsKeepTheirOwnRows() {
        // One lending of one book, with no author given in either table. The book therefore counts
        // 1 in both rankings, while the author figures have an empty name and a count of 0.
        f.insert(QStringLiteral("Kolcsonzes"), {"KONYV_CIM", "KINEK_NEV", "SELEJTEZVE", "STORNVA"},
                 {{"Egri csillagok", "Kiss Péter", false, false}});
        f.insert(QStringLiteral("Konyv"), {"CIM", "SVE", "KVE"}, {{"Egri csillagok", false, true}});
        Workstation other(*f.database, f.today);

        TForm60& mine = f.ws->windows->lendings();
        TForm61& theirs = other.windows->books();
        // Different fixed keys let the two runs be counted apart while both are stored in the same
        // table.
        mine.run().setDraw([](quint32) { return 111u; });
        theirs.run().setDraw([](quint32) { return 222u; });
        mine.show();
        theirs.show();
        QCOMPARE(rowsWithKey(QStringLiteral("111")), 14);
        QCOMPARE(rowsWithKey(QStringLiteral("222")), 45);
        // Each shows its own rows only, by AZ (rows of equal AZ in the server's order).
        QStringList head = shownRows(f.ws->dm->tbl_Stat_tmp).mid(0, 5);
        // Sorts from the second row on, as the first is the only one with AZ 1. The five rows hold
        // the groups of AZ 2 and 3 whole, two rows each, so the cut at five cannot split a tie.
        std::sort(head.begin() + 1, head.end());
        QCOMPARE(head, (QStringList{"1 Kölcsönzések száma = 1",
                                    "2 Leggyakrabban kölcsönzött könyv = Egri csillagok  -  1",
                                    "2 Leggyakrabban kölcsönzött szerző =   -  0",
                                    "3 Legritkábban kölcsönzött könyv = Egri csillagok  -  1",
                                    "3 Legritkábban kölcsönzött szerző =   -  0"}));
        QCOMPARE(other.dm->tbl_Stat_tmp.recordCount(), 45);
        QCOMPARE(theirs.countText(), QStringLiteral("45"));
        QCOMPARE(theirs.windowTitle(), QStringLiteral("Statisztikai adatok - Kölcsönzések:"));

        // A key that another run holds is never drawn again.
        QList<quint32> draws{222, 333};
        QCOMPARE(drawRunKey(f.ws->dm->UniConnection2, [&](quint32) { return draws.takeFirst(); }),
                 QStringLiteral("333"));

        // The runs end one after the other: the first may take only its 14 rows and must leave the
        // other 45, and after the second the table is empty.
        mine.finish();
        QCOMPARE(rowsWithKey(QStringLiteral("111")), 0);
        QCOMPARE(rowsWithKey(QStringLiteral("222")), 45);
        theirs.finish();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Stat_tmp")), 0);
    }

    // Runs straight on two workstations' connections: each stores exactly its figures under its
    // key (more figures than one INSERT statement takes), shows them, and deletes only its own.
    void runsStoreAndDeleteTheirOwnRows() {
        Workstation other(*f.database, f.today);
        Figures many;
        // Each AZ occurs once, so the order of these rows is fully determined and the grid can be
        // compared without sorting. Row 3, for example, is "Sor 3" with the figure "21".
        for (int i = 1; i <= 250; ++i)
            many.push_back({i, QStringLiteral("Sor %1").arg(i), QString::number(i * 7)});
        // Awkward values on purpose: an apostrophe and double quotes that must survive storing,
        // two rows with the same AZ, and a null figure. The null one compares equal to an empty
        // text, because both sides are joined into strings first.
        const Figures few{{1, QStringLiteral("Első"), QStringLiteral("magyar  -  2")},
                          {2, QStringLiteral("Ár'nyék"), QStringLiteral("\"idézet\"  -  0")},
                          {2, QStringLiteral("Ugyanaz"), QString()}};
        StatisticsRun mine(*f.ws->dm), theirs(*other.dm);
        mine.setDraw([](quint32) { return 5u; });
        theirs.setDraw([](quint32) { return 6u; });
        mine.begin(many);
        theirs.begin(few);
        // "AZ SZOV = NUM" by AZ, then label.
        const auto expected = [](Figures figures) {
            std::sort(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) {
                return std::pair(a.az, a.label) < std::pair(b.az, b.label);
            });
            QStringList out;
            for (const Figure& x : figures)
                out << QString::number(x.az) + QLatin1Char(' ') + x.label + QStringLiteral(" = ") +
                           x.num;
            return out;
        };
        // Reads the rows of one key with a query of its own rather than through a dataset, so
        // neither workstation's filter can influence what is found.
        const auto stored = [&](const QString& key) {
            Figures rows;
            QSqlQuery q = f.database->admin().exec(
                QStringLiteral("SELECT AZ, SZOV, NUM FROM Stat_tmp WHERE KEYF = ?"), {key});
            while (q.next())
                rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
            return expected(rows);
        };
        QCOMPARE(stored(QStringLiteral("5")), expected(many));
        QCOMPARE(stored(QStringLiteral("6")), expected(few));
        QCOMPARE(shownRows(f.ws->dm->tbl_Stat_tmp), expected(many));
        // After begin() the dataset stands on its first row.
        QCOMPARE(f.ws->dm->tbl_Stat_tmp.currentRow(), 0);
        QStringList theirsShown = shownRows(other.dm->tbl_Stat_tmp);
        // Two of these rows share AZ 2, so the server may return them either way round. Sorting
        // the joined text gives the same order as AZ and then label, because the AZ values have a
        // single digit.
        std::sort(theirsShown.begin(), theirsShown.end());
        QCOMPARE(theirsShown, expected(few));

        mine.end();
        QVERIFY(!mine.isOpen());
        QVERIFY(stored(QStringLiteral("5")).isEmpty());
        QCOMPARE(stored(QStringLiteral("6")), expected(few));
        // Unfiltered again: the dataset holds the rows of every run, here the other one's.
        QVERIFY(!f.ws->dm->tbl_Stat_tmp.isFiltered());
        // The three rows are those of the run still open under key 6; the 250 of key 5 are gone.
        QCOMPARE(f.ws->dm->tbl_Stat_tmp.recordCount(), 3);
        // A second run on the same workstation draws anew and stores anew.
        QList<quint32> draws{6, 7};
        mine.setDraw([&](quint32) { return draws.takeFirst(); });
        mine.begin(few);
        QCOMPARE(mine.key(), QStringLiteral("7"));
        QCOMPARE(stored(QStringLiteral("7")), expected(few));
        mine.end();
        theirs.end();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Stat_tmp")), 0);
    }

    // A delete that fails keeps the run open on its key and its rows in the grid; the next
    // end() deletes them, and so does the next run's begin.
    void failedDeleteIsTriedAgain() {
        const Figures figures{{1, QStringLiteral("Első"), QStringLiteral("1")},
                              {2, QStringLiteral("Második"), QStringLiteral("2")}};
        db::Connection& connection = f.ws->dm->UniConnection2;
        // The hook below captures this flag by reference, so switching it makes statements on this
        // connection fail or pass without installing another hook.
        bool failDelete = false;
        connection.setBeforeStatement([&](const QString&) {
            if (failDelete)
                throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("Statisztika"),
                                  QStringLiteral("Lock wait timeout exceeded"));
        });
        // The first pass retries with a second end(), the second pass lets the next begin() do the
        // deleting. Both start with a new run object under key 31.
        for (const bool nextRunDeletes : {false, true}) {
            StatisticsRun run(*f.ws->dm);
            run.setDraw([](quint32) { return 31u; });
            run.begin(figures);
            // The flag is up only for this one call: begin() has already stored its rows, and the
            // retry further down must get through.
            failDelete = true;
            QVERIFY_THROWS_EXCEPTION(db::DbError, run.end());
            failDelete = false;
            QVERIFY(run.isOpen());
            QCOMPARE(run.key(), QStringLiteral("31"));
            QCOMPARE(rowsWithKey(QStringLiteral("31")), 2);
            QCOMPARE(f.ws->dm->tbl_Stat_tmp.recordCount(), 2);
            if (nextRunDeletes) {
                // A different key shows the two steps apart: the rows of 31 must be gone and those
                // of 32 stored. The grid then holds 2 rows, where leftovers shown beside the new
                // ones would make 4.
                run.setDraw([](quint32) { return 32u; });
                run.begin(figures);
                QCOMPARE(rowsWithKey(QStringLiteral("31")), 0);
                QCOMPARE(rowsWithKey(QStringLiteral("32")), 2);
                QCOMPARE(f.ws->dm->tbl_Stat_tmp.recordCount(), 2);
            }
            // In the first pass this is the retry for key 31, in the second the ordinary end of
            // key 32. Either way the table must be empty and the dataset unfiltered.
            run.end();
            QVERIFY(!run.isOpen());
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Stat_tmp")), 0);
            QVERIFY(!f.ws->dm->tbl_Stat_tmp.isFiltered());
        }
        connection.setBeforeStatement({});
    }

    // The number in each row is the index into the window array in printout(), so the two orders
    // have to match.
    void printout_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("authors") << 0 << "Szerzők";
        QTest::newRow("persons") << 1 << "Személyek";
        QTest::newRow("lendings") << 2 << "Kölcsönzések";
        QTest::newRow("books") << 3 << "Könyvek";
    }
    void printout() {
        QFETCH(int, which);
        QFETCH(QString, subtitle);
        f.insert(QStringLiteral("KOSZ"), {"NEV", "TAGS_ERV"}, {{"Kiss Péter", "2024.03.20"}});
        f.insert(QStringLiteral("Konyv"), {"CIM", "KIADEV", "SVE", "KVE"},
                 {{"Egri csillagok", "1901", false, false}});
        StatisticsWindows& ws = *f.ws->windows;
        StatisticsWindow* windows[] = {&ws.authors(), &ws.persons(), &ws.lendings(), &ws.books()};
        StatisticsWindow& w = *windows[which];
        w.show();
        w.list();
        QCOMPARE(f.ws->previewer.count(), 1);
        const printing::PageModel& pages = f.ws->previewer.lastPages();
        // The books' 45 rows take two pages; the header stands on each.
        QCOMPARE(pages.pageCount(), which == 3 ? 2 : 1);
        for (const printing::Page& page : pages.pages) {
            // The first four texts of a page are compared in order: the title, the subtitle of the
            // chosen window and the two column titles.
            QCOMPARE(page.textList().mid(0, 4),
                     (QStringList{"Statisztikai Adatok", subtitle, "Azonosító", "Tárolva"}));
            QVERIFY(page.findText(QStringLiteral("Polcaro")));  // the standard page footer
        }
        // Every row of the run, label and figure side by side, in the dataset's order.
        const auto find = [&pages](const QString& text) -> const printing::PageText* {
            for (const printing::Page& page : pages.pages)
                if (const auto* t = page.findText(text)) return t;
            return nullptr;
        };
        const db::TableDataset& rows = f.ws->dm->tbl_Stat_tmp;
        // Each label must be printed somewhere, with its left edge less than 0.5 away from 12.6,
        // whichever page it falls on.
        for (int i = 0; i < rows.recordCount(); ++i) {
            const auto* label = find(rows.valueAt(i, QStringLiteral("SZOV")).toString());
            QVERIFY(label);
            QVERIFY(qAbs(label->rect.left() - (10.0 + 2.6)) < 0.5);
        }
        // Only the first row's figure is measured, against a left edge of 124.0. Figures can
        // repeat between rows, so a search by text would not tell which row was found.
        const auto* figure = find(rows.valueAt(0, QStringLiteral("NUM")).toString());
        QVERIFY(figure);
        QVERIFY(qAbs(figure->rect.left() - (10.0 + 114.0)) < 0.5);

        // The PDF is written only when the variable names a folder. The index in its name keeps
        // the four data rows from overwriting one another: the books give statistics-3.pdf.
        const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            printing::writePdf(pages, dir + QStringLiteral("/statistics-%1.pdf").arg(which));
        w.finish();
    }
};

QTEST_MAIN(StatisticsRunTest)
#include "tst_StatisticsRun.moc"
