// The free-text search that every browse window shares, once over all of them: any listed
// column, letter case ignored, "%" and "_" as wildcards, quotation marks searched like any
// character, an empty or cancelled prompt listing every row that holds a searched value, and
// nothing found giving 0 and an empty grid.
#include "BrowseFixture.h"

#include "books/BookBrowseQuery.h"
#include "lending/LendingBrowseWindow.h"
#include "ui/DatasetGrid.h"

#include <QtTest>

using namespace polcaro;
using test::BrowseFixture;

namespace {

// One browse window as the search sees it.
struct Target {
    QString table;
    QString nameColumn;  // a searched column that names the row
    QStringList searched;
    QString unsearched;  // a text column that is not searched ("" when the table has none)
    std::function<void()> show;
    std::function<void()> search;
    std::function<QString()> count;
    db::QueryDataset* query = nullptr;
    QTableView* grid = nullptr;
};

}  // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

class BrowseSearchTest : public QObject {
    Q_OBJECT
    BrowseFixture f;

    Target target(const QString& name) {
        auto entity = [&](masterdata::EntityBrowseWindow& w) {
            Target t;
            t.table = w.description().search.table;
            t.nameColumn = QStringLiteral("NEV");
            t.searched = w.description().search.searched;
            t.show = [&w] { w.show(); };
            t.search = [&w] { w.search(); };
            t.count = [&w] { return w.countText(); };
            t.query = &w.query();
            t.grid = &w.grid();
            return t;
        };
        if (name == QLatin1String("TForm34")) return entity(f.masterData->authorBrowse());
        if (name == QLatin1String("TForm37")) return entity(f.masterData->publisherBrowse());
        if (name == QLatin1String("TForm40")) return entity(f.masterData->printingHouseBrowse());
        if (name == QLatin1String("TForm43")) {
            Target t = entity(f.masterData->supplierBrowse());
            return t;
        }
        if (name == QLatin1String("TForm46")) return entity(f.masterData->personBrowse());
        if (name == QLatin1String("TForm50") || name == QLatin1String("TForm51")) {
            Target t;
            t.table = QStringLiteral("Konyv");
            t.nameColumn = QStringLiteral("CIM");
            t.searched = books::bookBrowseQuery().searched;
            t.unsearched = QStringLiteral("AZ_OPENLIBR");
            books::TForm50& browse = f.books->browse();
            books::TForm51& detail = f.books->detail();
            t.show = [&browse] { browse.show(); };
            if (name == QLatin1String("TForm50")) {
                t.search = [&browse] { browse.search(); };
                t.count = [&browse] { return browse.countText(); };
            } else {
                // The detail view searches the same query and shows its own count.
                t.search = [&detail] {
                    detail.show();
                    detail.search();
                };
                t.count = [&detail] { return detail.countText(); };
            }
            t.query = &f.dm->Query_Konyv;
            t.grid = &browse.grid();
            return t;
        }
        lending::TForm49& w = f.lendings->browse();
        Target t;
        t.table = QStringLiteral("Kolcsonzes");
        t.nameColumn = QStringLiteral("KONYV_CIM");
        t.searched = lending::lendingBrowseQuery().searched;
        t.show = [&w] { w.show(); };
        t.search = [&w] { w.search(); };
        t.count = [&w] { return w.countText(); };
        t.query = &f.dm->Query_Kolcs;
        t.grid = &w.grid();
        return t;
    }

    static QStringList windows() {
        return {"TForm34", "TForm37", "TForm40", "TForm43",
                "TForm46", "TForm50", "TForm51", "TForm49"};
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("browse_search")); }
    void init() { f.start(); }
    void cleanup() {
        QApplication::closeAllWindows();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // Every listed column is searched, and only those: one row holds the word in each listed
    // column (in another letter case), one in a column that is not listed.
    void everyListedColumn_data() {
        QTest::addColumn<QString>("window");
        for (const QString& w : windows()) QTest::newRow(qPrintable(w)) << w;
    }
    void everyListedColumn() {
        QFETCH(QString, window);
        Target t = target(window);
        QStringList expected;
        for (const QString& column : t.searched) {
            const QString name = QStringLiteral("sor ") + column;
            if (column == t.nameColumn)
                f.insert(t.table, {t.nameColumn}, {QStringLiteral("QzX")});
            else
                f.insert(t.table, {t.nameColumn, column}, {name, QStringLiteral("QzX")});
            expected << (column == t.nameColumn ? QStringLiteral("QzX") : name);
        }
        f.insert(t.table, {t.nameColumn}, {QStringLiteral("semmi")});
        if (!t.unsearched.isEmpty())
            f.insert(t.table, {t.nameColumn, t.unsearched},
                     {QStringLiteral("nem keresett"), QStringLiteral("qzx")});
        t.show();
        f.dialogs->answerPrompt(QStringLiteral("qzx"));
        t.search();
        QCOMPARE(t.count(), QString::number(t.searched.size()));
        QStringList found = BrowseFixture::column(*t.query, t.nameColumn);
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
        QCOMPARE(f.dialogs->said().last().text, QStringLiteral("Keresendő kifejezés:"));
        QCOMPARE(f.dialogs->said().last().caption, QStringLiteral("Keresés:"));
    }

    // The search texts and the rows they find, the same in every window.
    void searchTexts_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QStringList>("found");
        const QStringList all{"Alfa", "Béta", "Gamma"};
        const struct {
            const char* label;
            std::optional<QString> text;
            QStringList found;
        } cases[] = {
            {"letter case ignored", QStringLiteral("KÉK ég"), {"Alfa"}},
            {"percent is a wildcard", QStringLiteral("k%g"), {"Alfa"}},
            {"underscore is a wildcard", QStringLiteral("K_K"), {"Alfa"}},
            {"quotation mark", QStringLiteral("it's"), {"Béta"}},
            {"double quotation mark", QStringLiteral("\"hi\""), {"Béta"}},
            {"statement text", QStringLiteral("' OR 1=1 -- "), {}},
            {"empty text", QStringLiteral(""), all},
            {"cancelled prompt", std::nullopt, all},
            {"nothing found", QStringLiteral("nincs ilyen"), {}},
            {"backslash", QStringLiteral("C:\\d"), {"Béta"}},
            {"lone backslash at the end", QStringLiteral("C:\\"), {"Béta"}},
            {"control character", QStringLiteral("\x01"), {}},
            {"very long text", QString(4000, QLatin1Char('k')), {}},
        };
        for (const QString& w : windows())
            for (const auto& c : cases)
                QTest::addRow("%s %s", qPrintable(w), c.label) << w << c.text << c.found;
    }
    void searchTexts() {
        QFETCH(QString, window);
        QFETCH(std::optional<QString>, text);
        QFETCH(QStringList, found);
        Target t = target(window);
        // The text stands in the description where the window searches one (for books: only
        // there), else in the last listed column.
        const QString probe = t.searched.contains(QStringLiteral("LEIRAS"))
                                  ? QStringLiteral("LEIRAS")
                                  : t.searched.last();
        f.insert(t.table, {t.nameColumn, probe},
                 {QStringLiteral("Alfa"), QStringLiteral("xKék Égy")});
        f.insert(t.table, {t.nameColumn, probe},
                 {QStringLiteral("Béta"), QStringLiteral("say \"hi\" it's C:\\dir")});
        f.insert(t.table, {t.nameColumn}, {QStringLiteral("Gamma")});
        // A row with no searched value at all is not listed by an empty search.
        if (t.table == QLatin1String("Konyv"))
            f.insert(t.table, {QStringLiteral("KOTSZ")}, {3});
        else if (t.table == QLatin1String("Kolcsonzes"))
            f.insert(t.table, {QStringLiteral("STORNVA")}, {false});
        else
            f.insert(t.table, {QStringLiteral("NEV")}, {QVariant()});
        t.show();
        f.dialogs->answerPrompt(text);
        t.search();
        QCOMPARE(BrowseFixture::column(*t.query, t.nameColumn), found);
        QCOMPARE(t.count(), QString::number(found.size()));
        QCOMPARE(t.grid->model()->rowCount(), int(found.size()));
        QCOMPARE(f.dialogs->messages(), QStringList{});
        // Each search runs against the whole table: a second search is not narrowed by the
        // first.
        f.dialogs->answerPrompt(QStringLiteral("Gamma"));
        t.search();
        QCOMPARE(BrowseFixture::column(*t.query, t.nameColumn), QStringList{"Gamma"});
    }
};

QTEST_MAIN(BrowseSearchTest)
#include "tst_BrowseSearch.moc"
