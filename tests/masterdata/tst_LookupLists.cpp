// The reference list windows (types, categories, currencies, settlements) and the grid,
// navigator and count display they stand on; and the main window commands of MasterDataWindows.
#include "MasterDataFixture.h"
#include "masterdata/AddressListWindows.h"
#include "masterdata/AuthorWindows.h"
#include "masterdata/CompanyDataWindow.h"
#include "masterdata/LookupListWindows.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::MasterDataFixture;

namespace {

using WindowOf = LookupListWindow& (*)(MasterDataWindows&);
LookupListWindow& typesOf(MasterDataWindows& w) {
    return w.types();
}
LookupListWindow& categoriesOf(MasterDataWindows& w) {
    return w.categories();
}
LookupListWindow& currenciesOf(MasterDataWindows& w) {
    return w.currencies();
}
LookupListWindow& settlementsOf(MasterDataWindows& w) {
    return w.settlements();
}

}  // namespace

Q_DECLARE_METATYPE(WindowOf)

class LookupListsTest : public QObject {
    Q_OBJECT
    MasterDataFixture f;

    QString value(db::TableDataset& t, const QString& column) { return t.field(column).asString(); }
    QStringList gridTitles(const LookupListWindow& w) {
        return MasterDataFixture::visibleTitles(w.grid());
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lookup")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    void windows_data() {
        QTest::addColumn<WindowOf>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("counts");
        QTest::newRow("types") << &typesOf << "Könyv típusok karbantartása:" << QStringList{"Típus"}
                               << "Keresendő típus:" << true;
        QTest::newRow("categories")
            << &categoriesOf << "Könyv kategóriák karbantartása:" << QStringList{"Kategória"}
            << "Keresendő kategória:" << true;
        QTest::newRow("currencies") << &currenciesOf << "Pénznem adatok:" << QStringList{"Pénznem"}
                                    << "Keresendő pénznem:" << false;
        QTest::newRow("settlements")
            << &settlementsOf
            << "Település adatok:" << QStringList{"Ir. szám.", "Település", "Tel. Körz."}
            << "Keresendő település:" << false;
    }

    // Caption, grid columns, the navigator's ten hints, the count display, and the search:
    // prompt texts, a prefix that ignores letter case, no match staying put without a word.
    void windows() {
        QFETCH(WindowOf, window);
        QFETCH(QString, caption);
        QFETCH(QStringList, titles);
        QFETCH(QString, prompt);
        QFETCH(bool, counts);
        LookupListWindow& w = window(*f.windows);
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(gridTitles(w), titles);
        QCOMPARE(w.countDisplay() != nullptr, counts);
        const QStringList hints{
            "Első rekord !", "Előző rekord !",   "Következő rekord !",    "Utolsó rekord !",
            "Új rekord !",   "Rekord törlése !", "Rekord szerkesztése !", "Tárolás !",
            "Mégsem !",      "Frissítés !"};
        for (int b = 0; b < ui::RecordNavigator::kButtonCount; ++b) {
            const QToolButton* button = w.navigator().button(ui::RecordNavigator::Button(b));
            QVERIFY(button);
            QCOMPARE(button->statusTip(), hints[b]);
        }

        db::TableDataset& t = w.table();
        const QString column = t.keyColumn();
        for (const char* v : {"xyz", "ABC", "Abd", "abe"}) {
            QVERIFY(t.append());
            t.field(column).setString(QString::fromUtf8(v));
            if (column == QLatin1String("TELEP"))
                t.field("IRSZ").setString(QStringLiteral("10%1").arg(t.recordCount()));
            QVERIFY(t.post());
        }
        w.show();
        if (counts) QCOMPARE(w.countDisplay()->countText(), QStringLiteral("4"));
        t.last();
        f.dialogs->answerPrompt(QStringLiteral("ab"));
        QVERIFY(w.search());
        QCOMPARE(value(t, column), QStringLiteral("ABC"));
        QCOMPARE(f.dialogs->said().last(), (test::Said{"Keresés:", prompt}));
        f.dialogs->answerPrompt(QStringLiteral("nincs"));
        QVERIFY(!w.search());
        f.dialogs->answerPrompt(std::nullopt);
        QVERIFY(!w.search());
        f.dialogs->answerPrompt(QString());
        QVERIFY(!w.search());
        QCOMPARE(value(t, column), QStringLiteral("ABC"));
        QVERIFY(f.dialogs->messages().isEmpty());
        if (const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR"); !dir.isEmpty())
            w.grab().save(dir + '/' + w.objectName() + ".png");
        w.finish();
        QVERIFY(!w.isVisible());
    }

    // A changed row neither stored nor cancelled stops the search and the closing; a new row
    // being typed does not stop the closing.
    void editStateBlocksSearchAndClose() {
        LookupListWindow& w = f.windows->categories();
        db::TableDataset& t = f.dm->tbl_Kat;
        MasterDataFixture::store(t, {"KAT"}, {"regény"});
        w.show();
        const int col = t.columnOf("KAT");
        QVERIFY(w.grid().model()->setData(w.grid().model()->index(0, col), "vers"));
        QCOMPARE(t.state(), db::DatasetState::Edit);
        const QString editing =
            QStringLiteral("Az adatok szerkesztés alatt állnak (előbb fejezze be azt) !");
        QVERIFY(!w.search());
        w.finish();
        QVERIFY(w.isVisible());
        w.close();  // the close box
        QVERIFY(w.isVisible());
        QCOMPARE(f.dialogs->said(), (QList<test::Said>(3, {"Figyelem:", editing})));
        w.navigator().click(ui::RecordNavigator::Post);
        QCOMPARE(f.column("KAT", "KAT"), QStringList{"vers"});
        w.navigator().click(ui::RecordNavigator::Insert);
        QCOMPARE(t.state(), db::DatasetState::Insert);
        w.finish();
        QVERIFY(!w.isVisible());
        t.cancel();
    }

    // Types' and categories' counts follow store, delete and refresh, the types' even while
    // its window is hidden; a new category stored while the window shows raises it by one.
    void countDisplays() {
        TForm4& categories = f.windows->categories();
        categories.show();
        QCOMPARE(categories.countDisplay()->countText(), QStringLiteral("0"));
        MasterDataFixture::store(f.dm->tbl_Kat, {"KAT"}, {"regény"});
        QCOMPARE(categories.countDisplay()->countText(), QStringLiteral("1"));
        categories.finish();

        TForm3& types = f.windows->types();
        QVERIFY(!types.isVisible());
        MasterDataFixture::store(f.dm->tbl_Tip, {"TIP"}, {"a"});
        MasterDataFixture::store(f.dm->tbl_Tip, {"TIP"}, {"b"});
        QCOMPARE(types.countDisplay()->countText(), QStringLiteral("2"));
        f.database->admin().exec("INSERT INTO TIP (TIP) VALUES ('c')");
        f.dm->tbl_Tip.refresh();
        QCOMPARE(types.countDisplay()->countText(), QStringLiteral("3"));
        f.dialogs->answerYes();
        QVERIFY(f.dm->tbl_Tip.remove());
        QCOMPARE(types.countDisplay()->countText(), QStringLiteral("2"));
    }

    // The navigator's delete asks the data module's question and nothing of its own; the grid's
    // Ctrl+Delete asks its own question first. Deleting a type leaves the books' text.
    void deleteConfirmations() {
        TForm3& w = f.windows->types();
        MasterDataFixture::store(f.dm->tbl_Tip, {"TIP"}, {"regény"});
        MasterDataFixture::store(f.dm->tbl_Konyv, {"CIM", "TIP"}, {"Egri csillagok", "regény"});
        w.show();
        f.dialogs->answerNo();
        w.navigator().click(ui::RecordNavigator::Delete);
        QCOMPARE(f.dialogs->questions(), QStringList{"Biztosan törölhető ?"});
        QCOMPARE(f.column("TIP", "TIP"), QStringList{"regény"});

        f.dialogs->answerYes(2);
        QTest::keyClick(&w.grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.dialogs->questions(), (QStringList{"Biztosan törölhető ?", "Törli a rekordot ?",
                                                      "Biztosan törölhető ?"}));
        QVERIFY(f.column("TIP", "TIP").isEmpty());
        QCOMPARE(f.column("Konyv", "TIP"), QStringList{"regény"});
        QCOMPARE(w.countDisplay()->countText(), QStringLiteral("0"));
        w.finish();
    }

    // Settlements: shown by name until left by "Befejezés", then by postal code until the next
    // search; the close box leaves the order alone.
    void settlementOrdering() {
        TForm5& w = f.windows->settlements();
        db::TableDataset& t = f.dm->tbl_T_Irsz;
        MasterDataFixture::store(t, {"IRSZ", "TELEP", "TELK"}, {"5000", "Zalaegerszeg", "92"});
        MasterDataFixture::store(t, {"IRSZ", "TELEP", "TELK"}, {"1011", "Budapest", "1"});
        MasterDataFixture::store(t, {"IRSZ", "TELEP", "TELK"}, {"6720", "Szeged", "62"});
        auto order = [&] {
            QStringList names;
            for (int r = 0; r < t.recordCount(); ++r) names << t.valueAt(r, "TELEP").toString();
            return names;
        };
        const QStringList byName{"Budapest", "Szeged", "Zalaegerszeg"};
        const QStringList byCode{"Budapest", "Zalaegerszeg", "Szeged"};
        QCOMPARE(order(), byName);
        w.show();
        w.finish();
        QCOMPARE(t.indexFieldNames(), QStringLiteral("IRSZ"));
        QCOMPARE(order(), byCode);

        w.show();
        f.dialogs->answerPrompt(QStringLiteral("sz"));
        QVERIFY(w.search());
        QCOMPARE(order(), byName);
        QCOMPARE(t.field("TELEP").asString(), QStringLiteral("Szeged"));
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(order(), byName);

        // An empty answer searches nothing and keeps the order.
        w.show();
        w.finish();
        f.dialogs->answerPrompt(QString());
        w.show();
        QVERIFY(!w.search());
        QCOMPARE(order(), byCode);
        w.finish();
    }

    // The grid's row and the dataset's row are one, also when leaving a row being inserted
    // removes or moves rows; the cell editor takes no more than the column holds; typing in
    // the grid and the navigator's store reach the database.
    void gridFollowsDataset() {
        TForm3& w = f.windows->types();
        db::TableDataset& t = f.dm->tbl_Tip;
        for (const char* v : {"A", "B", "C"}) MasterDataFixture::store(t, {"TIP"}, {v});
        w.show();
        QAbstractItemModel* model = w.grid().model();
        const int col = t.columnOf("TIP");
        w.grid().setCurrentIndex(model->index(2, col));
        QCOMPARE(t.field("TIP").asString(), QStringLiteral("C"));
        t.first();
        QCOMPARE(w.grid().currentIndex().row(), 0);

        // An untouched inserted row disappears when another row is chosen.
        t.setCurrentRow(1);
        w.navigator().click(ui::RecordNavigator::Insert);
        QCOMPARE(t.state(), db::DatasetState::Insert);
        QCOMPARE(model->rowCount(), 4);
        w.grid().setCurrentIndex(model->index(3, col));  // "C", below the new row
        QCOMPARE(t.field("TIP").asString(), QStringLiteral("C"));
        QCOMPARE(model->rowCount(), 3);

        // A typed new row is stored and moves to its place.
        t.setCurrentRow(1);
        w.navigator().click(ui::RecordNavigator::Insert);
        QVERIFY(model->setData(model->index(1, col), "Z"));
        w.grid().setCurrentIndex(model->index(3, col));  // "C" again
        QCOMPARE(t.field("TIP").asString(), QStringLiteral("C"));
        QCOMPARE(f.column("TIP", "TIP"), (QStringList{"A", "B", "C", "Z"}));
        QTRY_COMPARE(w.grid().currentIndex().row(), t.currentRow());

        // Cancelling a new row, by the navigator or by Escape, returns to the row it pushed down.
        for (bool byKey : {false, true}) {
            t.setCurrentRow(1);
            w.navigator().click(ui::RecordNavigator::Insert);
            QCOMPARE(w.grid().currentIndex().row(), 1);
            if (byKey)
                QTest::keyClick(&w.grid(), Qt::Key_Escape);
            else
                w.navigator().click(ui::RecordNavigator::Cancel);
            QCOMPARE(t.state(), db::DatasetState::Browse);
            QCOMPARE(model->rowCount(), 4);
            QCOMPARE(t.field("TIP").asString(), QStringLiteral("B"));
            QTRY_COMPARE(w.grid().currentIndex().row(), 1);
        }

        std::unique_ptr<QWidget> editor(w.grid().itemDelegate()->createEditor(
            &w.grid(), QStyleOptionViewItem(), model->index(0, col)));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(line);
        QCOMPARE(line->maxLength(), 100);

        t.first();
        QVERIFY(model->setData(model->index(0, col), "AA"));
        w.navigator().click(ui::RecordNavigator::Post);
        QCOMPARE(f.column("TIP", "TIP"), (QStringList{"AA", "B", "C", "Z"}));
        w.finish();
    }

    void commands_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("window");
        const char* names[] = {"TForm3", "TForm4",  "TForm6",  "TForm5", "TForm66",
                               "TForm7", "TForm10", "TForm13", "TForm16"};
        for (int i = 0; i < 9; ++i) QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]);
    }

    // Each command of the main window shows its window modally; the registered entities' lists
    // by their place in the registration.
    void commands() {
        QFETCH(int, command);
        QFETCH(QString, window);
        using Show = void (MasterDataWindows::*)();
        const Show shows[] = {&MasterDataWindows::showTypes, &MasterDataWindows::showCategories,
                              &MasterDataWindows::showCurrencies,
                              &MasterDataWindows::showSettlements,
                              &MasterDataWindows::showCompanyData};
        QString shown;
        test::whileModal([&] {
            auto* modal = qobject_cast<ui::ModalWindow*>(QApplication::activeModalWidget());
            QVERIFY(modal);
            shown = modal->objectName();
            modal->finish();
        });
        if (command < 5)
            (f.windows.get()->*shows[command])();
        else
            f.windows->showEntityList(size_t(command - 5));
        QCOMPARE(shown, window);
    }
};

QTEST_MAIN(LookupListsTest)
#include "tst_LookupLists.moc"
