// Table datasets opened with their rows pending (as the start-up opens them): they answer as a
// dataset that read its rows at open, read them at the first need (so they see what was stored
// meanwhile), a grid and a navigator on them show the rows, and the order kept with the
// collation weight bytes is the server's own, Hungarian letters included.
#include "TestDatabase.h"
#include "database/TableDataset.h"
#include "ui/DatasetGrid.h"
#include "ui/RecordNavigator.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

// Names with Hungarian letters, in no order; no two equal in the collation.
const QStringList kNames = {"Ödön",   "Oszkár", "Zsolt", "Ábel",  "Andor", "cukor", "Csaba",
                            "Űrhajó", "Ugor",   "Üveg",  "Éva",   "Elek",  "őz",    "Orsolya",
                            "Íj",     "Ibolya", "Zoltán", "Dezső", "Dzsó", "Lyuk",  "Lujza"};

QStringList keys(const Dataset& ds, const QString& column) {
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i) out << ds.valueAt(i, column).toString();
    return out;
}

// What a dataset answers after one operation, as text: the operation's own answer, the current
// row with its values, the count and the ends.
QString after(TableDataset& t, const std::function<QVariant(TableDataset&)>& op) {
    const QVariant answer = op(t);
    return QStringLiteral("%1 | row %2: %3 %4 | count %5 | eof %6 bof %7")
        .arg(answer.toString())
        .arg(t.currentRow())
        .arg(t.field("CIM").asString(), t.field("ISBN").asString())
        .arg(t.recordCount())
        .arg(t.eof())
        .arg(t.bof());
}

}  // namespace

class PendingRowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<Connection> conn_;

    std::unique_ptr<TableDataset> books() {
        return std::make_unique<TableDataset>(*conn_, QStringLiteral("Konyv"),
                                              QStringLiteral("CIM"));
    }
    void insertBooks() {
        for (int i = 0; i < kNames.size(); ++i)
            db_->admin().exec(QStringLiteral("INSERT INTO Konyv (CIM, ISBN, KOTSZ) VALUES (?, ?, ?)"),
                              {kNames[i], QString::number(1000 + i * 7 % 13), i % 4});
        // Two books of one title, and one without a title.
        db_->admin().exec(QStringLiteral(
            "INSERT INTO Konyv (CIM, ISBN, KOTSZ) VALUES ('Csaba', 'másik', 9), (NULL, 'nincs', 0)"));
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("pending"));
        conn_ = db_->connect();
    }
    void init() { db_->emptyTables(); }
    void cleanupTestCase() {
        conn_.reset();
        db_.reset();
    }

    // Whatever first asks for the rows, the answer is the one a dataset that read them at open
    // gives, and the dataset goes on as that one would.
    void pendingAnswersAsReadAtOpen() {
        insertBooks();
        using Op = std::function<QVariant(TableDataset&)>;
        const std::pair<const char*, Op> cases[] = {
            {"count", [](TableDataset& t) { return t.recordCount(); }},
            {"current row", [](TableDataset& t) { return t.currentRow(); }},
            {"eof", [](TableDataset& t) { return t.eof(); }},
            {"value", [](TableDataset& t) { return t.field("ISBN").asString(); }},
            {"value at", [](TableDataset& t) { return t.valueAt(5, "CIM"); }},
            {"key at", [](TableDataset& t) { return t.valueAt(0, "CIM"); }},
            {"next", [](TableDataset& t) { return t.next(); }},
            {"last", [](TableDataset& t) { return t.last(); }},
            {"move", [](TableDataset& t) { return t.setCurrentRow(7); }},
            {"find key", [](TableDataset& t) { return t.findKey("Csaba"); }},
            {"find missing key", [](TableDataset& t) { return t.findKey("csaba"); }},
            {"key row", [](TableDataset& t) { return t.keyRow("Űrhajó"); }},
            {"locate key ci partial",
             [](TableDataset& t) {
                 return t.locate("CIM", "ZS", LocateOption::CaseInsensitive |
                                                  LocateOption::PartialKey);
             }},
            {"locate other column", [](TableDataset& t) { return t.locate("ISBN", "másik"); }},
            {"row of", [](TableDataset& t) { return t.rowOf("KOTSZ", 3); }},
            {"filter",
             [](TableDataset& t) {
                 t.setFilter("KOTSZ = 2");
                 t.setFiltered(true);
                 return keys(t, "CIM").join(',');
             }},
            {"other order",
             [](TableDataset& t) {
                 t.setIndexFieldNames("ISBN");
                 return keys(t, "ISBN").join(',');
             }},
            {"model rows", [](TableDataset& t) { return t.rowCount(); }},
            {"edit and store",
             [](TableDataset& t) {
                 t.findKey("Ugor");
                 t.edit();
                 t.field("CIM").setString("Ár");
                 return t.post() && t.currentRow() == t.keyRow("Ár");
             }},
            {"insert",
             [](TableDataset& t) {
                 t.append();
                 t.field("CIM").setString("Nóra");
                 return t.post();
             }},
        };
        for (const auto& [name, op] : cases) {
            db_->emptyTables();
            insertBooks();
            auto eager = books();
            eager->open();
            const QString expected = after(*eager, op);
            eager->close();

            db_->emptyTables();
            insertBooks();
            auto lazy = books();
            QSignalSpy read(lazy.get(), &Dataset::rowsRead);
            lazy->openPending();
            QVERIFY2(lazy->isOpen() && lazy->rowsPending(), name);
            QCOMPARE(read.count(), 0);
            QCOMPARE(after(*lazy, op), expected);
            QVERIFY2(!lazy->rowsPending(), name);
            QVERIFY2(read.count() == 1, name);
        }
    }

    // The rows are read at their first need: what another workstation stored or deleted
    // between the open and that moment is seen. A table that cannot be read still fails the
    // open itself, and a close leaves nothing pending.
    void rowsAreReadAtFirstNeed() {
        insertBooks();
        auto t = books();
        t->openPending();
        auto other = db_->connect();
        other->exec(QStringLiteral("INSERT INTO Konyv (CIM, ISBN) VALUES ('Ágnes', 'új')"));
        other->exec(QStringLiteral("DELETE FROM Konyv WHERE CIM = 'Ödön'"));
        QCOMPARE(t->recordCount(), int(kNames.size()) + 2);
        QVERIFY(t->findKey("Ágnes"));
        QCOMPARE(t->field("ISBN").asString(), QStringLiteral("új"));
        QCOMPARE(t->keyRow("Ödön"), -1);

        t->close();
        QVERIFY(!t->rowsPending());
        QCOMPARE(t->recordCount(), 0);

        db_->admin().exec(QStringLiteral("RENAME TABLE TIP TO TIP_el"));
        TableDataset types(*conn_, QStringLiteral("TIP"), QStringLiteral("TIP"));
        bool failed = false;
        try {
            types.openPending();
        } catch (const DbError&) {
            failed = true;
        }
        db_->admin().exec(QStringLiteral("RENAME TABLE TIP_el TO TIP"));
        QVERIFY(failed);
        QVERIFY(!types.isOpen());
    }

    // The order a table keeps with the weight bytes, also for a row it stores itself, is the
    // server's order of the column's collation: the program's latin2 tables, and a database
    // made beforehand in utf8mb4, whose weights have bytes above 0x7F.
    void orderIsTheServersWithByteWeights_data() {
        QTest::addColumn<QString>("charset");
        QTest::newRow("latin2") << QString();
        QTest::newRow("utf8mb4") << QStringLiteral("utf8mb4");
    }
    void orderIsTheServersWithByteWeights() {
        QFETCH(QString, charset);
        std::unique_ptr<test::TestDatabase> other;
        if (!charset.isEmpty())
            other = std::make_unique<test::TestDatabase>(QStringLiteral("pendingorder"), true,
                                                         charset);
        const test::TestDatabase& db = other ? *other : *db_;
        auto conn = db.connect();
        auto serverOrder = [&](const QString& column) {
            QStringList out;
            QSqlQuery q = db.admin().exec(
                QStringLiteral("SELECT %1 FROM Konyv ORDER BY %1").arg(column));
            while (q.next()) out << q.value(0).toString();
            return out;
        };
        TableDataset t(*conn, QStringLiteral("Konyv"), QStringLiteral("CIM"));
        t.open();
        for (const QString& name : kNames) {
            QVERIFY(t.append());
            t.field("CIM").setString(name);
            t.field("ISBN").setString(name.left(2));
            QVERIFY(t.post());
            // Placed among the others where the server puts it.
            QCOMPARE(keys(t, "CIM"), serverOrder("CIM"));
        }
        t.close();
        t.openPending();
        QCOMPARE(keys(t, "CIM"), serverOrder("CIM"));
        // A CHAR column, ordered while open.
        t.setIndexFieldNames("ISBN");
        QCOMPARE(keys(t, "ISBN"), serverOrder("ISBN"));
        QVERIFY(t.findKey("Űrhajó"));
        QVERIFY(t.edit());
        t.field("ISBN").setString("Ő");
        QVERIFY(t.post());
        QCOMPARE(keys(t, "ISBN"), serverOrder("ISBN"));
    }

    // A grid or navigator on a hidden window does not read a pending table; shown, the grid
    // shows every row with the first current and the navigator knows the position. When
    // someone else reads the rows, a hidden grid presents them too.
    void gridAndNavigatorOnPendingRows() {
        insertBooks();
        auto t = books();
        QWidget window;
        auto* grid = new ui::DatasetGrid(&window);
        grid->setDataset(*t, {{"CIM", "Cím"}, {"ISBN", "ISBN"}});
        auto* navigator = new ui::RecordNavigator(*t, ui::RecordNavigator::browseButtons(), &window);
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        t->openPending();
        QVERIFY(t->rowsPending());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!t->rowsPending());
        QCOMPARE(grid->model()->rowCount(), int(kNames.size()) + 2);
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->model()->index(3, grid->columnOf("CIM")).data().toString(),
                 t->valueAt(3, "CIM").toString());
        QVERIFY(navigator->button(ui::RecordNavigator::Next)->isEnabled());
        QVERIFY(!navigator->button(ui::RecordNavigator::Prior)->isEnabled());
        QVERIFY(t->last());
        QCOMPARE(grid->currentIndex().row(), int(kNames.size()) + 1);

        window.hide();
        t->close();
        t->openPending();
        QVERIFY(t->rowsPending());
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(t->findKey("Lyuk"));
        QCOMPARE(grid->model()->rowCount(), int(kNames.size()) + 2);
        QVERIFY(navigator->button(ui::RecordNavigator::Prior)->isEnabled());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(grid->currentIndex().row(), t->keyRow("Lyuk"));
    }
};

QTEST_MAIN(PendingRowsTest)
#include "tst_PendingRows.moc"
