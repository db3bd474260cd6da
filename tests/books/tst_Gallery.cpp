// The photo gallery: paging, buttons, thumbnails, the context menu and the detail view.
#include "BrowseFixture.h"

#include "books/BookStore.h"
#include "books/GalleryThumbnail.h"
#include "database/PhotoMarker.h"
#include "database/SchemaSteps.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BrowseFixture;

namespace {

// A page and the buttons after it: first, last, and the enabled buttons as four letters
// ("F" first page, "P" previous, "N" next, "L" last; "-" disabled).
struct Step {
    char op;  // 'S' show, 'F', 'P', 'N', 'L'
    int first;
    int last;
    const char* buttons;
};

QString buttonText(const GalleryButtons& b) {
    return QString(b.firstPage ? 'F' : '-') + QChar(b.previousPage ? 'P' : '-') +
           QChar(b.nextPage ? 'N' : '-') + QChar(b.lastPage ? 'L' : '-');
}

QString title(int n) {
    return QStringLiteral("Könyv %1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

Q_DECLARE_METATYPE(Step)

namespace {

// Who writes a photo change: the program's own book store, or plain SQL as an older copy of
// the program (or any other client) writes it.
enum class Writer { Program, PlainSql };

struct PhotoChange {
    Writer writer;
    char op;     // 'A' a new book with a photo, 'R' the photo replaced, 'X' the photo removed,
                 // 'P' a photo given to a book without one, 'D' the book deleted
    int book;    // the book's number in its title
    int colour;  // the red of the new photo
};

}  // namespace

Q_DECLARE_METATYPE(PhotoChange)

class GalleryTest : public QObject {
    Q_OBJECT
    BrowseFixture f;

    // `photos` books with a photo, numbered in title order; after every third one a book
    // without a photo, which the gallery skips.
    void insertBooks(int photos) {
        for (int n = 1; n <= photos; ++n) {
            f.insert(QStringLiteral("Konyv"), {"CIM", "SZERZO", "FOTO"},
                     {title(n), n == 2 ? QVariant() : QVariant(QStringLiteral("Író %1").arg(n)),
                      BrowseFixture::photo(QColor(n * 7 % 256, 0, 0))});
            if (n % 3 == 0)
                f.insert(QStringLiteral("Konyv"), {"CIM"},
                         {QString(title(n) + QStringLiteral(" b"))});
        }
        f.refreshTables();
    }

    static QStringList shownTitles(const TForm120& w) {
        QStringList out;
        for (int k = 1; k <= kGalleryPageSize; ++k)
            if (!w.thumbnail(k).title().isEmpty()) out << w.thumbnail(k).title();
        return out;
    }

    static QStringList expectedTitles(int first, int last) {
        QStringList out;
        for (int n = first; n >= 1 && n <= last; ++n) out << title(n);
        return out;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("gallery")); }
    void init() { f.start(); }
    void cleanup() {
        QApplication::closeAllWindows();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    void paging_data() {
        QTest::addColumn<int>("photos");
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("no photo") << 0
                                  << QList<Step>{{'S', 0, 0, "FP--"},
                                                 {'F', 0, 0, "FP--"},
                                                 {'P', 0, 0, "FP--"}};
        QTest::newRow("one photo") << 1 << QList<Step>{{'S', 1, 1, "----"}};
        QTest::newRow("fifteen photos") << 15 << QList<Step>{{'S', 1, 15, "----"}};
        QTest::newRow("twenty photos") << 20
                                       << QList<Step>{{'S', 1, 15, "--NL"},
                                                      {'N', 6, 20, "FP--"},
                                                      {'P', 1, 15, "--NL"},
                                                      {'L', 6, 20, "FP--"},
                                                      {'F', 1, 15, "--NL"}};
        QTest::newRow("thirty-one photos")
            << 31
            << QList<Step>{{'S', 1, 15, "--NL"}, {'N', 16, 30, "FPNL"}, {'N', 17, 31, "FP--"},
                           {'P', 2, 16, "FPNL"}, {'P', 1, 15, "--NL"},  {'L', 17, 31, "FP--"}};
    }
    void paging() {
        QFETCH(int, photos);
        QFETCH(QList<Step>, steps);
        insertBooks(photos);
        TForm120& w = f.books->gallery();
        for (const Step& s : steps) {
            switch (s.op) {
                case 'S':
                    w.show();
                    break;
                case 'F':
                    w.firstButton()->click();
                    break;
                case 'P':
                    w.previousButton()->click();
                    break;
                case 'N':
                    w.nextButton()->click();
                    break;
                case 'L':
                    w.lastButton()->click();
                    break;
            }
            const QString at = QStringLiteral("after %1").arg(QChar(s.op));
            QCOMPARE(w.shownText(), QStringLiteral("%1 - %2").arg(s.first).arg(s.last));
            QVERIFY2(buttonText(w.paging().buttons()) == QLatin1String(s.buttons),
                     qPrintable(at + ": " + buttonText(w.paging().buttons())));
            QCOMPARE(w.firstButton()->isEnabled(), s.buttons[0] == 'F');
            QCOMPARE(w.previousButton()->isEnabled(), s.buttons[1] == 'P');
            QCOMPARE(w.nextButton()->isEnabled(), s.buttons[2] == 'N');
            QCOMPARE(w.lastButton()->isEnabled(), s.buttons[3] == 'L');
            QCOMPARE(shownTitles(w), expectedTitles(s.first, s.last));
            // The rest of the thumbnails are empty.
            for (int k = s.last - s.first + 2; s.first > 0 && k <= kGalleryPageSize; ++k)
                QVERIFY(w.thumbnail(k).picture().isNull());
        }
        QCOMPARE(w.photoCountText(), QString::number(photos));
        QCOMPARE(w.rowCountText(), QString::number(photos + photos / 3));
    }

    // Titles that tie in the order (the same title, or one the collation counts as equal) in
    // groups across the page edges, and a book without a title (first in the order): every
    // page shows the photos of its numbers, in one order the pages agree on.
    void pagingOverTiedTitles() {
        // Numbers 1 .. 31 in title order; a group shares one place in the order.
        // clang-format off
        const QStringList titles{
            QString(),  // no title
            "Alma", "ALMA", "alma",  // 2-4
            "Bab 05", "Bab 06", "Bab 07", "Bab 08", "Bab 09", "Bab 10", "Bab 11", "Bab 12",
            "Cékla", "cékla", "CÉKLA", "Cékla", "cékla",  // 13-17, over the edges 15|16 and 16|17
            "Dinnye 18", "Dinnye 19", "Dinnye 20", "Dinnye 21", "Dinnye 22", "Dinnye 23",
            "Dinnye 24", "Dinnye 25", "Dinnye 26", "Dinnye 27",
            "Eper", "eper", "Eper", "EPER"};  // 28-31, over the edge 30|31
        // clang-format on
        QCOMPARE(titles.size(), 31);
        // Inserted in reverse, so the order is the server's and not the insertion's; each
        // photo has a colour of its own.
        for (int n = titles.size(); n >= 1; --n) {
            f.insert(QStringLiteral("Konyv"), {"CIM", "SZERZO", "FOTO"},
                     {titles[n - 1].isNull() ? QVariant() : QVariant(titles[n - 1]),
                      QStringLiteral("Író %1").arg(n), BrowseFixture::photo(QColor(n, 0, 0))});
            if (n % 4 == 0)
                f.insert(QStringLiteral("Konyv"), {"CIM"},
                         {QString(titles[n - 1] + QStringLiteral(" x"))});
        }
        f.refreshTables();
        TForm120& w = f.books->gallery();
        // The photo numbers shown (its colour's red), in thumbnail order.
        const auto shown = [&w] {
            QList<int> out;
            for (int k = 1; k <= kGalleryPageSize; ++k)
                if (!w.thumbnail(k).picture().isNull())
                    out << w.thumbnail(k).picture().pixelColor(0, 0).red();
            return out;
        };
        // The title of the book shown, as the collation sees it.
        const auto group = [&](int n) { return titles[n - 1].toLower(); };

        w.show();
        QList<int> order = shown();  // the photos at numbers 1 .. 15
        QCOMPARE(w.shownText(), QStringLiteral("1 - 15"));
        w.nextButton()->click();
        QCOMPARE(w.shownText(), QStringLiteral("16 - 30"));
        order += shown();
        QCOMPARE(order.size(), 30);
        // Every photo once, in title order (a tie in any order).
        for (int at = 1; at <= 30; ++at)
            QVERIFY2(group(order[at - 1]) == group(at), qPrintable(QString::number(at)));
        QCOMPARE(QSet<int>(order.begin(), order.end()).size(), 30);
        int missing = 0;
        for (int n = 1; n <= 31; ++n)
            if (!order.contains(n)) missing = n;
        QCOMPARE(group(missing), group(31));
        order << missing;

        const struct {
            void (TForm120::*op)();
            int first;
        } steps[] = {
            {&TForm120::nextPage, 17}, {&TForm120::previousPage, 2}, {&TForm120::previousPage, 1},
            {&TForm120::lastPage, 17}, {&TForm120::previousPage, 2}, {&TForm120::nextPage, 17},
            {&TForm120::firstPage, 1}, {&TForm120::nextPage, 16},    {&TForm120::previousPage, 1}};
        for (const auto& s : steps) {
            (w.*s.op)();
            QCOMPARE(w.shownText(),
                     QStringLiteral("%1 - %2").arg(s.first).arg(s.first + kGalleryPageSize - 1));
            QCOMPARE(shown(), order.mid(s.first - 1, kGalleryPageSize));
        }
        // The book without a title has no tooltip title, only its author.
        w.firstPage();
        QCOMPARE(w.thumbnail(1).toolTip(), QStringLiteral("Író 1:\r\n"));
    }

    // Opens the gallery again and walks every page: the count and every photo shown (by its
    // title and colour) must be what the table holds.
    void checkEveryPage(TForm120& w, const QMap<QString, int>& expected, const QString& at) {
        w.hide();
        w.show();
        QVERIFY2(w.photoCountText() == QString::number(expected.size()),
                 qPrintable(at + QStringLiteral(": ") + w.photoCountText()));
        QMap<QString, int> seen;
        QStringList order;
        for (;;) {
            for (int k = 1; k <= kGalleryPageSize; ++k) {
                const GalleryThumbnail& t = w.thumbnail(k);
                if (t.title().isEmpty()) continue;
                if (!seen.contains(t.title())) order << t.title();
                seen.insert(t.title(), t.picture().pixelColor(0, 0).red());
            }
            if (!w.nextButton()->isEnabled()) break;
            w.nextButton()->click();
        }
        QVERIFY2(seen == expected, qPrintable(at));
        QVERIFY2(order == expected.keys(), qPrintable(at));
    }

    // Photos added, replaced and removed, by the program and by plain SQL as an older copy of
    // the program writes them: the gallery's count and pages follow every change, on a database
    // whose schema steps have run (the server's photo marker) and on one without the marker,
    // which then gets it by the step, computed for the photos already there.
    void countFollowsEveryWriter_data() {
        QTest::addColumn<bool>("withMarker");
        QTest::newRow("after the step") << true;
        QTest::newRow("before the step") << false;
    }
    void countFollowsEveryWriter() {
        QFETCH(bool, withMarker);
        db::Connection& admin = f.database->admin();
        // Whatever happens here, later tests find the steps run.
        const auto restoreSteps = qScopeGuard([&] { db::SchemaSteps(admin).run(); });
        if (!withMarker) {
            admin.execDirect(QStringLiteral("ALTER TABLE `Konyv` DROP INDEX `%1`, DROP COLUMN `%1`")
                                 .arg(db::photoMarkerColumn()));
            admin.exec(QStringLiteral("DELETE FROM `Polcaro_Sema` WHERE `NEV` = 'photo-marker'"));
        }
        const auto name = [](int n) {
            return QStringLiteral("Kép %1").arg(n, 2, 10, QLatin1Char('0'));
        };
        QMap<QString, int> expected;
        // Sixteen books with a photo (two pages), four without.
        for (int n = 1; n <= 20; ++n) {
            const bool photo = n <= 16;
            f.insert(
                QStringLiteral("Konyv"), {"CIM", "FOTO"},
                {name(n), photo ? QVariant(BrowseFixture::photo(QColor(n, 0, 0))) : QVariant()});
            if (photo) expected.insert(name(n), n);
        }
        f.refreshTables();
        TForm120& w = f.books->gallery();
        checkEveryPage(w, expected, QStringLiteral("start"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(w.reader().usesPhotoMarker(), withMarker);

        const QList<PhotoChange> changes{
            {Writer::Program, 'A', 21, 121}, {Writer::PlainSql, 'A', 22, 122},
            {Writer::Program, 'R', 3, 103},  {Writer::PlainSql, 'R', 4, 104},
            {Writer::Program, 'X', 5, 0},    {Writer::PlainSql, 'X', 6, 0},
            {Writer::Program, 'P', 17, 117}, {Writer::PlainSql, 'P', 18, 118},
            {Writer::PlainSql, 'D', 7, 0},   {Writer::Program, 'X', 1, 0},
        };
        books::BookStore store(*f.dm);
        db::TableDataset& books = f.dm->tbl_Konyv;
        for (const PhotoChange& c : changes) {
            const QString title = name(c.book);
            const QByteArray photo = BrowseFixture::photo(QColor(c.colour, 0, 0));
            const QString at = QStringLiteral("%1 %2 by %3")
                                   .arg(QChar(c.op))
                                   .arg(title)
                                   .arg(c.writer == Writer::Program ? "the program" : "SQL");
            if (c.writer == Writer::Program) {
                if (c.op == 'A') {
                    QVERIFY2(store.insertBooks({title}, books::BookValues{}, photo),
                             qPrintable(at));
                } else {
                    QVERIFY2(books.findKey(title), qPrintable(at));
                    QVERIFY2(
                        store.storeCurrent(books::BookValues{}, c.op == 'X' ? QByteArray() : photo),
                        qPrintable(at));
                }
            } else {
                if (c.op == 'A')
                    f.insert(QStringLiteral("Konyv"), {"CIM", "FOTO"}, {title, photo});
                else if (c.op == 'D')
                    admin.exec(QStringLiteral("DELETE FROM Konyv WHERE CIM = ?"), {title});
                else
                    admin.exec(
                        QStringLiteral("UPDATE Konyv SET FOTO = ? WHERE CIM = ?"),
                        {c.op == 'X' ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(photo),
                         title});
                f.refreshTables();
            }
            if (c.op == 'X' || c.op == 'D')
                expected.remove(title);
            else
                expected.insert(title, c.colour);
            checkEveryPage(w, expected, at);
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(expected.size(), 16);

        if (!withMarker) {
            // The step computes the marker for the photos already there.
            QVERIFY(db::SchemaSteps(admin).run().complete);
            checkEveryPage(w, expected, QStringLiteral("after the step ran"));
            QVERIFY(w.reader().usesPhotoMarker());
        }
        QSqlQuery wrong =
            admin.exec(QStringLiteral("SELECT COUNT(*) FROM Konyv WHERE `%1` <> (FOTO IS NOT NULL)")
                           .arg(db::photoMarkerColumn()));
        QVERIFY(wrong.next());
        QCOMPARE(wrong.value(0).toInt(), 0);
    }

    void thumbnailsNameTheBook() {
        insertBooks(3);
        TForm120& w = f.books->gallery();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral(" Könyv adatok - Fotók:"));
        QCOMPARE(w.thumbnail(1).toolTip(), QStringLiteral("Író 1:\r\nKönyv 01"));
        QCOMPARE(w.thumbnail(1).statusTip(), QStringLiteral("Dupla click: Részletes adatok !"));
        // A book without an author: the title alone.
        QCOMPARE(w.thumbnail(2).toolTip(), QStringLiteral("Könyv 02"));
        QCOMPARE(w.thumbnail(3).picture().pixelColor(0, 0), QColor(21, 0, 0));
        QVERIFY(w.thumbnail(4).toolTip().isEmpty());
        if (const QString dir = qEnvironmentVariable("POLCARO_BROWSE_PDF_DIR"); !dir.isEmpty())
            QVERIFY(w.grab().save(dir + QStringLiteral("/TForm120.png")));
    }

    // A cover that cannot be shown (a PNG, or bytes that are no picture) is said once for the
    // page, as the book window says it; its book keeps its place and title, the other covers
    // show. A page of good covers says nothing.
    void undecodableCoverIsReported() {
        insertBooks(3);
        const QString setPhoto = QStringLiteral("UPDATE Konyv SET FOTO = ? WHERE CIM = ?");
        f.database->admin().exec(setPhoto, {QByteArray("\x89PNG\r\n\x1a\n not a cover"), title(2)});
        f.database->admin().exec(setPhoto, {QByteArray("BM but broken"), title(3)});
        f.refreshTables();
        TForm120& w = f.books->gallery();
        w.show();
        QCOMPARE(
            f.dialogs->said(),
            (QList<test::Said>{{QStringLiteral("Hiba történt:"),
                                QStringLiteral("A kép nem jeleníthető meg: ismeretlen vagy hibás "
                                               "képformátum !")}}));
        QCOMPARE(shownTitles(w), expectedTitles(1, 3));
        QVERIFY(!w.thumbnail(1).picture().isNull());
        QVERIFY(w.thumbnail(2).picture().isNull());
        QVERIFY(w.thumbnail(3).picture().isNull());
        w.hide();
        f.dialogs->clear();
        f.database->admin().exec(QStringLiteral("DELETE FROM Konyv WHERE CIM IN (?, ?)"),
                                 {title(2), title(3)});
        f.refreshTables();
        w.show();
        QVERIFY(f.dialogs->said().isEmpty());
    }

    // The context menu shows and toggles the hovered thumbnail's centring and filling.
    void contextMenuCentresAndFills() {
        insertBooks(2);
        TForm120& w = f.books->gallery();
        w.show();
        GalleryThumbnail& t = w.thumbnail(2);
        QVERIFY(t.isCentred());
        QVERIFY(!t.isFilled());
        // A photo smaller than the box stands in its middle.
        QCOMPARE(t.pictureRect(), QRect(49, 50, 8, 6));
        w.setHovered(2);
        w.prepareContextMenu();
        QVERIFY(w.centreAction()->isChecked());
        QVERIFY(!w.fillAction()->isChecked());
        QCOMPARE(w.centreAction()->text(), QStringLiteral("Igazítás középre"));
        QCOMPARE(w.fillAction()->text(), QStringLiteral("Kitöltés"));
        w.centreAction()->trigger();
        QVERIFY(!t.isCentred());
        QCOMPARE(t.pictureRect(), QRect(0, 0, 8, 6));
        w.prepareContextMenu();
        w.fillAction()->trigger();
        QVERIFY(t.isFilled());
        QCOMPARE(t.pictureRect(), QRect(0, 0, 105, 105));
        // The other thumbnails keep their own setting.
        QVERIFY(w.thumbnail(1).isCentred());
        w.setHovered(1);
        w.prepareContextMenu();
        QVERIFY(w.centreAction()->isChecked());
        QVERIFY(!w.fillAction()->isChecked());
    }

    // From the browse window after a search: a book outside the result is not found; one in it
    // opens the detail view, and the next paging goes on from the same page.
    void detailAfterBrowseSearch() {
        insertBooks(20);
        books::TForm50& browse = f.books->browse();
        browse.show();
        f.dialogs->answerPrompt(QStringLiteral("Könyv 17"));
        browse.search();
        QCOMPARE(browse.countText(), QStringLiteral("1"));
        TForm120& w = f.books->gallery();
        w.show();
        w.nextButton()->click();
        QCOMPARE(w.shownText(), QStringLiteral("6 - 20"));
        w.setHovered(1);  // Könyv 06
        w.showDetail();
        QCOMPARE(f.dialogs->said().last(),
                 (test::Said{QStringLiteral("Könyv megjelenítés:"),
                             QStringLiteral("Nincs meg a keresett adat !!!")}));
        QString shownTitle;
        test::whileModal([&] {
            shownTitle = f.books->detail().fieldText(QStringLiteral("CIM"));
            f.books->detail().finish();
        });
        w.setHovered(12);  // Könyv 17
        w.showDetail();
        QCOMPARE(shownTitle, QStringLiteral("Könyv 17"));
        // The browse window's query stays open on its search result.
        QVERIFY(f.dm->Query_Konyv.isOpen());
        QCOMPARE(f.dm->Query_Konyv.recordCount(), 1);
        w.previousButton()->click();
        QCOMPARE(w.shownText(), QStringLiteral("1 - 15"));
    }

    // From the main window: the query is opened on every book for the detail view and closed
    // again; the book table gets back its order when the gallery closes.
    void detailFromMainWindow() {
        insertBooks(4);
        f.dm->Query_Konyv.close();
        f.dm->tbl_Konyv.setIndexFieldNames(QStringLiteral("SZERZO"));
        TForm120& w = f.books->gallery();
        w.show();
        // In the book table's order: by author, the book without one first.
        QCOMPARE(shownTitles(w), (QStringList{title(2), title(1), title(3), title(4)}));
        test::whileModal([&] { f.books->detail().finish(); });
        w.setHovered(4);
        w.showDetail();
        QVERIFY(!f.dm->Query_Konyv.isOpen());
        QCOMPARE(f.dm->tbl_Konyv.indexFieldNames(), QStringLiteral("CIM"));
        QCOMPARE(f.dm->tbl_Konyv.value("CIM").toString(), title(4));
        w.finish();
        QCOMPARE(f.dm->tbl_Konyv.indexFieldNames(), QStringLiteral("SZERZO"));
    }
};

QTEST_MAIN(GalleryTest)
#include "tst_Gallery.moc"
