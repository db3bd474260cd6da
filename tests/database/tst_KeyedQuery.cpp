// A query read keys first: the same rows in the same order as reading the statement whole,
// whole rows fetched only when needed, and what a browse window does with its rows (refresh,
// locate, its own filter and order) unchanged.
#include "TestDatabase.h"
#include "database/QueryDataset.h"

#include <QtTest>
#include <algorithm>

using namespace polcaro;
using namespace polcaro::db;

namespace {

const KeyedSelect kBooks{QStringLiteral("CIM, SZERZO, KOTSZ, BAR, SVE, LEIRAS"),
                         QStringLiteral("Konyv"),
                         {},
                         QStringLiteral("CIM")};

KeyedSelect searching(const QString& column) {
    KeyedSelect s = kBooks;
    s.where = column + QStringLiteral(" LIKE ? OR LEIRAS LIKE ?");
    return s;
}

// Every row of `ds` as text, one line a row, in the dataset's order.
QStringList rowsOf(const Dataset& ds) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (const FieldInfo& f : ds.fields()) {
            const QVariant v = ds.valueAt(r, f.name);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The rows with ties sorted among themselves: rows whose titles differ only in letter case
// may come in either order from the server, in both reads alike.
QStringList tiesSorted(QStringList rows) {
    auto title = [](const QString& row) { return row.section(QLatin1Char('|'), 0, 0).toLower(); };
    for (qsizetype begin = 0; begin < rows.size();) {
        qsizetype end = begin + 1;
        while (end < rows.size() && title(rows[end]) == title(rows[begin])) ++end;
        std::sort(rows.begin() + begin, rows.begin() + end);
        begin = end;
    }
    return rows;
}

}  // namespace

Q_DECLARE_METATYPE(polcaro::db::KeyedSelect)

class KeyedQueryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<Connection> conn_;
    QStringList fetches_;  // the operations of the statements the connection sent

    void insertBook(const QVariant& title, const QVariant& author, const QVariant& leiras = {}) {
        db_->admin().exec(QStringLiteral("INSERT INTO Konyv (CIM, SZERZO, KOTSZ, BAR, SVE, LEIRAS) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {title, author, 2, 12.5, 1, leiras});
    }
    // `count` books "Könyv 000", "Könyv 001", … in one statement.
    void insertNumbered(int count) {
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < count; ++i) {
            marks << QStringLiteral("(?, ?)");
            values << QStringLiteral("Könyv %1").arg(i, 3, 10, QLatin1Char('0'))
                   << QStringLiteral("Szerző %1").arg(i);
        }
        db_->admin().exec(QStringLiteral("INSERT INTO Konyv (CIM, SZERZO) VALUES ") +
                              marks.join(QLatin1Char(',')),
                          values);
    }
    int fetchCount() const { return int(fetches_.count(QStringLiteral("fetch"))); }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("keyed_query"));
        conn_ = db_->connect();
        conn_->setBeforeStatement([this](const QString& operation) { fetches_ << operation; });
    }
    void init() {
        db_->emptyTables();
        fetches_.clear();
    }
    void cleanupTestCase() {
        conn_.reset();
        db_.reset();
    }

    // Hungarian letters (the double letters sort after their first letter), titles shared by
    // several books, titles that differ in letter case only, an empty and a null title.
    void sameRowsAsWholeRead_data() {
        QTest::addColumn<KeyedSelect>("select");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("every row") << kBooks << QVariantList{};
        QTest::newRow("search") << searching(QStringLiteral("SZERZO"))
                                << QVariantList{QStringLiteral("%a%"), QStringLiteral("%a%")};
        QTest::newRow("search by title")
            << searching(QStringLiteral("CIM"))
            << QVariantList{QStringLiteral("%ö%"), QStringLiteral("%ö%")};
        QTest::newRow("nothing found")
            << searching(QStringLiteral("CIM"))
            << QVariantList{QStringLiteral("%nincs ilyen%"), QStringLiteral("%nincs ilyen%")};
    }
    void sameRowsAsWholeRead() {
        QFETCH(KeyedSelect, select);
        QFETCH(QVariantList, params);
        for (const char* title : {"Zsák", "Zebra", "Csiga", "Cukor", "Öt", "Ödön", "Óra", "Út",
                                  "Ügyes", "Dió", "ábécé", "Alma", "őz", ""})
            insertBook(QString::fromUtf8(title), QStringLiteral("Kovács"));
        insertBook(QVariant(), QStringLiteral("Cím nélkül"));
        insertBook(QVariant(), QVariant(), QStringLiteral("leírás a"));
        for (const char* author : {"Gárdonyi Géza", "Jókai Mór", "Ismeretlen"})
            insertBook(QStringLiteral("Egri csillagok"), QString::fromUtf8(author));
        insertBook(QStringLiteral("alma"), QStringLiteral("Arany János"));
        insertBook(QStringLiteral("ALMA"), QVariant(), QStringLiteral("almás"));

        QueryDataset whole(*conn_);
        whole.setSql(select.sql());
        whole.setParams(params);
        whole.open();
        QueryDataset keyed(*conn_);
        keyed.setKeyedSelect(select, params);
        QCOMPARE(keyed.sql(), whole.sql());
        keyed.open();

        QCOMPARE(keyed.recordCount(), whole.recordCount());
        QCOMPARE(keyed.fields().size(), whole.fields().size());
        for (size_t i = 0; i < keyed.fields().size(); ++i) {
            QCOMPARE(keyed.fields()[i].name, whole.fields()[i].name);
            QCOMPARE(keyed.fields()[i].type, whole.fields()[i].type);
        }
        QCOMPARE(tiesSorted(rowsOf(keyed)), tiesSorted(rowsOf(whole)));
        // The values are the same values, not only the same texts.
        for (int r = 0; r < keyed.rowCount(); ++r)
            for (const char* c : {"KOTSZ", "BAR", "SVE"})
                QCOMPARE(keyed.valueAt(r, c).typeId(), whole.valueAt(r, c).typeId());
    }

    // Opening reads keys alone; whole rows come in batches around the row that is needed, and
    // a walk over every row reads each row once.
    void fetchesRowsWhenNeeded() {
        insertNumbered(450);
        QueryDataset q(*conn_);
        q.setKeyedSelect(kBooks, {});
        q.open();
        QCOMPARE(q.recordCount(), 450);
        QCOMPARE(fetchCount(), 0);
        // A row read after the open shows what the table holds when it is read.
        db_->admin().exec(QStringLiteral("UPDATE Konyv SET SZERZO = 'új' WHERE CIM = 'Könyv 001'"));
        QCOMPARE(q.valueAt(1, QStringLiteral("SZERZO")).toString(), QStringLiteral("új"));
        QCOMPARE(fetchCount(), 1);
        QCOMPARE(q.valueAt(150, QStringLiteral("SZERZO")).toString(), QStringLiteral("Szerző 150"));
        QCOMPARE(fetchCount(), 1);
        QStringList titles;
        for (bool more = q.first(); more; more = q.next())
            titles << q.value(QStringLiteral("CIM")).toString();
        QCOMPARE(titles.size(), 450);
        QCOMPARE(titles.last(), QStringLiteral("Könyv 449"));
        QVERIFY(std::is_sorted(titles.begin(), titles.end()));
        QCOMPARE(fetchCount(), 3);
        // Found by its title alone, without a fetch.
        q.close();
        q.open();
        fetches_.clear();
        QVERIFY(
            q.locate(QStringLiteral("CIM"), QStringLiteral("Könyv 3"), LocateOption::PartialKey));
        QCOMPARE(q.currentRow(), 300);
        QCOMPARE(fetchCount(), 0);
        // A search on another column reads every row at once.
        QVERIFY(q.locate(QStringLiteral("SZERZO"), QStringLiteral("Szerző 420")));
        QCOMPARE(q.currentRow(), 420);
        QCOMPARE(fetchCount(), 1);
    }

    // A row deleted by another workstation after the keys were read keeps its place with its
    // title alone; its neighbours are read as they are.
    void rowGoneBeforeItsFetch() {
        insertNumbered(3);
        QueryDataset q(*conn_);
        q.setKeyedSelect(kBooks, {});
        q.open();
        db_->admin().exec(QStringLiteral("DELETE FROM Konyv WHERE CIM = 'Könyv 001'"));
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.valueAt(1, QStringLiteral("CIM")).toString(), QStringLiteral("Könyv 001"));
        QVERIFY(q.valueAt(1, QStringLiteral("SZERZO")).isNull());
        QCOMPARE(q.valueAt(2, QStringLiteral("SZERZO")).toString(), QStringLiteral("Szerző 2"));
        q.refresh();
        QCOMPARE(q.recordCount(), 2);
    }

    // A refresh stays on the same book among books of the same title; the dataset's own order
    // and filter read the rows whole and give them as asked.
    void refreshFilterAndOrder() {
        for (const char* author : {"Gárdonyi Géza", "Jókai Mór", "Ismeretlen"})
            insertBook(QStringLiteral("Egri csillagok"), QString::fromUtf8(author));
        insertBook(QStringLiteral("Aranyember"), QStringLiteral("Jókai Mór"));
        QueryDataset q(*conn_);
        q.setKeyedSelect(kBooks, {});
        q.open();
        QVERIFY(q.setCurrentRow(2));
        const QString author = q.value(QStringLiteral("SZERZO")).toString();
        insertBook(QStringLiteral("Babits"), QStringLiteral("Tamási Áron"));
        q.refresh();
        QCOMPARE(q.recordCount(), 5);
        QCOMPARE(q.value(QStringLiteral("CIM")).toString(), QStringLiteral("Egri csillagok"));
        QCOMPARE(q.value(QStringLiteral("SZERZO")).toString(), author);

        q.setIndexFieldNames(QStringLiteral("SZERZO"));
        QStringList authors;
        for (int r = 0; r < q.rowCount(); ++r)
            authors << q.valueAt(r, QStringLiteral("SZERZO")).toString();
        QCOMPARE(authors, (QStringList{"Gárdonyi Géza", "Ismeretlen", "Jókai Mór", "Jókai Mór",
                                       "Tamási Áron"}));
        q.setIndexFieldNames(QString());
        q.setFilter(QStringLiteral("SZERZO = 'Jókai Mór'"));
        q.setFiltered(true);
        QStringList titles;
        for (int r = 0; r < q.rowCount(); ++r)
            titles << q.valueAt(r, QStringLiteral("CIM")).toString();
        QCOMPARE(titles, (QStringList{"Aranyember", "Egri csillagok"}));
        q.setFiltered(false);
        QCOMPARE(q.recordCount(), 5);
        QCOMPARE(q.valueAt(1, QStringLiteral("CIM")).toString(), QStringLiteral("Babits"));
    }
};

QTEST_GUILESS_MAIN(KeyedQueryTest)
#include "tst_KeyedQuery.moc"
