// A large table or keyed query read a window at a time answers as one that read every key at
// once: the same rows in the same places, whatever is asked first and wherever it lies
// (forwards, backwards, far from every window, from the end), with every operation of the
// dataset, while it reads only the windows it needs.
#include "TestDatabase.h"
#include "database/QueryDataset.h"
#include "database/TableDataset.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

// Titles with Hungarian letters, two books of one title (ties of the order), one untitled.
const QStringList kTitles = {"Ödön",  "Oszkár", "Zsolt",  "Ábel",   "Andor",  "cukor",  "Csaba",
                             "Űrhajó", "Ugor",   "Üveg",   "Éva",    "Elek",   "őz",     "Orsolya",
                             "Íj",    "Ibolya", "Zoltán", "Dezső",  "Dzsó",   "Lyuk",   "Lujza",
                             "Alma",  "Barack", "Citrom", "Dinnye", "Eper",   "Füge",   "Gesztenye"};

QStringList column(const Dataset& ds, const QString& name) {
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i) {
        const QVariant v = ds.valueAt(i, name);
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return out;
}

// The operation's answer, the current row with its values, the count and the ends.
QString after(TableDataset& t, const std::function<QVariant(TableDataset&)>& op) {
    const QVariant answer = op(t);
    return QStringLiteral("%1 | row %2: %3 %4 %5 | count %6 | eof %7 bof %8")
        .arg(answer.toString())
        .arg(t.currentRow())
        .arg(t.field("CIM").asString(), t.field("ISBN").asString(), t.field("KOTSZ").asString())
        .arg(t.recordCount())
        .arg(t.eof())
        .arg(t.bof());
}

qint64 rowsSent(Connection& c) {
    QSqlQuery q = c.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Rows_sent'"), {},
                         QStringLiteral("test"));
    return q.next() ? q.value(1).toLongLong() : -1;
}

}  // namespace

class WindowedRowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<Connection> conn_;

    void insertBooks() {
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < kTitles.size(); ++i) {
            marks << QStringLiteral("(?, ?, ?)");
            values << kTitles[i] << QStringLiteral("%1").arg(1000 + i * 7 % 13) << i % 4;
        }
        db_->admin().exec(QStringLiteral("INSERT INTO Konyv (CIM, ISBN, KOTSZ) VALUES ") +
                              marks.join(QLatin1Char(',')),
                          values);
        db_->admin().exec(QStringLiteral("INSERT INTO Konyv (CIM, ISBN, KOTSZ) VALUES "
                                         "('Csaba', 'másik', 9), (NULL, 'nincs', 0), "
                                         "('Eper', NULL, 5)"));
    }
    std::unique_ptr<TableDataset> books(int windowRows, const QString& order) {
        auto t = std::make_unique<TableDataset>(*conn_, QStringLiteral("Konyv"),
                                                QStringLiteral("CIM"));
        t->setWindowRows(windowRows);
        t->setIndexFieldNames(order);
        return t;
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("windowed"));
        conn_ = db_->connect();
    }
    void init() { db_->emptyTables(); }
    void cleanupTestCase() {
        conn_.reset();
        db_.reset();
    }

    // Ordered by the key (windows continue from a key) and by another column (windows
    // continue from that column's value, read by the row's identity).
    void answersAsEveryKeyRead_data() {
        QTest::addColumn<QString>("order");
        QTest::newRow("by the key") << QStringLiteral("CIM");
        QTest::newRow("by another column") << QStringLiteral("ISBN");
    }
    void answersAsEveryKeyRead() {
        QFETCH(QString, order);
        using Op = std::function<QVariant(TableDataset&)>;
        const std::pair<const char*, Op> cases[] = {
            {"count", [](TableDataset& t) { return t.recordCount(); }},
            {"every key in order", [](TableDataset& t) { return column(t, "CIM").join(','); }},
            {"every row backwards",
             [](TableDataset& t) {
                 QStringList out;
                 for (int i = t.recordCount() - 1; i >= 0; --i)
                     out << t.valueAt(i, "ISBN").toString() + t.valueAt(i, "CIM").toString();
                 return out.join(',');
             }},
            {"far row first",
             [](TableDataset& t) {
                 return QString(t.valueAt(17, "CIM").toString() +
                                t.valueAt(16, "KOTSZ").toString() +
                                t.valueAt(3, "CIM").toString() + column(t, "ISBN").join(','));
             }},
            {"last", [](TableDataset& t) { return t.last(); }},
            {"last and back",
             [](TableDataset& t) {
                 t.last();
                 QStringList out;
                 while (t.prior()) out << t.field("CIM").asString();
                 return out.join(',');
             }},
            {"walk", [](TableDataset& t) {
                 QStringList out;
                 for (bool more = t.first(); more; more = t.next()) out << t.field("ISBN").asString();
                 return out.join(',');
             }},
            {"move far", [](TableDataset& t) { return t.setCurrentRow(20); }},
            {"find key", [](TableDataset& t) { return t.findKey("Zoltán"); }},
            {"key row", [](TableDataset& t) { return t.keyRow("Űrhajó"); }},
            {"locate partial",
             [](TableDataset& t) {
                 return t.locate("CIM", "ZS", LocateOption::CaseInsensitive |
                                                  LocateOption::PartialKey);
             }},
            {"locate other column", [](TableDataset& t) { return t.locate("ISBN", "másik"); }},
            {"row of id",
             [](TableDataset& t) {
                 const qint64 id = t.rowIdAt(22);
                 t.close();
                 t.open();
                 return t.rowOfId(id);
             }},
            {"filter",
             [](TableDataset& t) {
                 t.setCurrentRow(25);
                 t.setFilter("KOTSZ = 2");
                 t.setFiltered(true);
                 return column(t, "CIM").join(',');
             }},
            {"other order",
             [](TableDataset& t) {
                 t.setCurrentRow(19);
                 t.setIndexFieldNames("KOTSZ");
                 return column(t, "KOTSZ").join(',');
             }},
            {"edit and store far",
             [](TableDataset& t) {
                 t.setCurrentRow(24);
                 t.edit();
                 t.field("CIM").setString("Ár");
                 t.field("ISBN").setString("0");
                 return t.post() && t.currentRow() == t.keyRow("Ár");
             }},
            {"insert",
             [](TableDataset& t) {
                 t.setCurrentRow(26);
                 t.insert();
                 t.field("CIM").setString("Nóra");
                 t.field("ISBN").setString("1005");
                 return t.post() ? column(t, "CIM").join(',') : QString();
             }},
            {"delete far",
             [](TableDataset& t) {
                 t.setCurrentRow(21);
                 return t.remove() ? column(t, "ISBN").join(',') : QString();
             }},
            {"refresh far",
             [](TableDataset& t) {
                 t.setCurrentRow(27);
                 t.refresh();
                 return t.currentRow();
             }},
            {"refresh some keys",
             [this](TableDataset& t) {
                 t.setCurrentRow(23);
                 db_->admin().exec(QStringLiteral("INSERT INTO Konyv (CIM, ISBN) VALUES "
                                                  "('Lujza', '1001')"));
                 t.refreshKey("Lujza");
                 return column(t, "ISBN").join(',');
             }},
        };
        for (const auto& [name, op] : cases) {
            db_->emptyTables();
            insertBooks();
            auto whole = books(1000, order);
            whole->open();
            const QString expected = after(*whole, op);
            whole->close();

            for (int windowRows : {2, 5}) {
                db_->emptyTables();
                insertBooks();
                auto windowed = books(windowRows, order);
                QAbstractItemModelTester tester(
                    windowed.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
                windowed->open();
                const QString got = after(*windowed, op);
                QVERIFY2(got == expected, qPrintable(QStringLiteral("%1, window %2:\n%3\n%4")
                                                         .arg(name)
                                                         .arg(windowRows)
                                                         .arg(got, expected)));
            }
        }
    }

    // Opening and going to the last row reads the first window, the count and the last
    // window, not every key; a row removed elsewhere after the count keeps its place, empty,
    // until a refresh.
    void readsOnlyTheWindowsItNeeds() {
        insertBooks();
        insertBooks();
        const int count = 2 * (int(kTitles.size()) + 3);
        auto t = books(5, QStringLiteral("CIM"));
        // The fields are learned at a pending open; the rows are read from here on.
        t->openPending();
        const qint64 before = rowsSent(*conn_);
        QCOMPARE(t->recordCount(), count);
        QVERIFY(t->last());
        QCOMPARE(t->field("CIM").asString(), QStringLiteral("Zsolt"));
        // The first and the last window's keys, the count, the last rows' values (both books
        // of the title) and the status read.
        QVERIFY2(rowsSent(*conn_) - before <= 14,
                 qPrintable(QString::number(rowsSent(*conn_) - before)));

        db_->admin().exec(QStringLiteral("DELETE FROM Konyv WHERE CIM = 'Ödön'"));
        t->first();
        QStringList titles = column(*t, "CIM");
        QCOMPARE(titles.size(), count);
        QCOMPARE(titles.count(QStringLiteral("Ödön")), 0);
        t->refresh();
        QCOMPARE(t->recordCount(), count - 2);
    }

    // A keyed query (a browse or a search) read a window at a time gives the rows a whole read
    // of its statement gives, in the same order.
    void keyedQueryInWindows_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("every row") << QString() << QVariantList{};
        QTest::newRow("search") << QStringLiteral("CIM LIKE ? OR ISBN LIKE ?")
                                << QVariantList{QStringLiteral("%o%"), QStringLiteral("%3%")};
    }
    void keyedQueryInWindows() {
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        insertBooks();
        const KeyedSelect select{QStringLiteral("CIM, ISBN, KOTSZ"), QStringLiteral("Konyv"), where,
                                 QStringLiteral("CIM")};
        QueryDataset whole(*conn_);
        whole.setSql(select.sql() + QStringLiteral(", SOR_AZ"));
        whole.setParams(params);
        whole.open();
        QueryDataset keyed(*conn_);
        keyed.setWindowRows(3);
        keyed.setKeyedSelect(select, params);
        keyed.open();
        QCOMPARE(keyed.recordCount(), whole.recordCount());
        // From the end first, then every row.
        QVERIFY(keyed.last());
        QCOMPARE(keyed.value("CIM"), whole.valueAt(whole.recordCount() - 1, "CIM"));
        QCOMPARE(column(keyed, "CIM"), column(whole, "CIM"));
        QCOMPARE(column(keyed, "ISBN").size(), whole.recordCount());
        QVERIFY(keyed.locate("CIM", "Lyuk"));
        QCOMPARE(keyed.value("ISBN"), whole.valueAt(whole.rowOf("CIM", "Lyuk"), "ISBN"));
    }
};

QTEST_GUILESS_MAIN(WindowedRowsTest)
#include "tst_WindowedRows.moc"
