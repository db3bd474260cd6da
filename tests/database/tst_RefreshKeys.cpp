// Re-reading the rows of some keys only: after the rows of one title changed on the server, the
// dataset that re-read that title holds the rows the server holds for its filter, in its order,
// and stands on the row where a dataset that re-read every row stands.
#include "TestDatabase.h"
#include "database/TableDataset.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

const QString kOpen =
    QStringLiteral("SELEJTEZVE = False and STORNVA = False and VISSZAH_DATIDOP = ''");
const QString kTitle = QStringLiteral("Egri csillagok");

// A value as text, so that the dataset's values and the server's compare: null apart,
// booleans as 0 and 1.
QString text(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("<null>");
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "1" : "0";
    return v.toString();
}

// Every value of every row, in the dataset's order.
QList<QStringList> rowsOf(const TableDataset& ds) {
    QList<QStringList> rows;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList values;
        for (const FieldInfo& f : ds.fields()) values << text(ds.valueAt(r, f.name));
        rows << values;
    }
    return rows;
}

// The rows as the server holds them for the filter (written as SQL too) in the order.
QList<QStringList> serverRows(Connection& c, const TableDataset& ds, const QString& filter) {
    QStringList cols;
    for (const FieldInfo& f : ds.fields()) cols << f.name;
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM Kolcsonzes %2 ORDER BY %3")
                             .arg(cols.join(','),
                                  filter.isEmpty() ? QString() : QStringLiteral("WHERE ") + filter,
                                  ds.indexFieldNames()));
    QList<QStringList> rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < cols.size(); ++i) values << text(q.value(i));
        rows << values;
    }
    return rows;
}

}  // namespace

class RefreshKeysTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<Connection> conn_;

    // One lending; the borrower's name tells the rows apart.
    void lend(const QString& name, const QString& title, const QString& takeAway,
              bool cancelled = false) {
        db_->admin().exec(
            QStringLiteral("INSERT INTO Kolcsonzes (KINEK_NEV, KONYV_CIM, ELVITEL_DATIDOP, "
                           "VISSZAH_DATIDOP, SELEJTEZVE, STORNVA) VALUES (?, ?, ?, '', 0, ?)"),
            {name, title, takeAway, cancelled ? 1 : 0});
    }
    std::unique_ptr<TableDataset> lendings(const QString& filter, const QString& order) {
        auto t = std::make_unique<TableDataset>(*conn_, QStringLiteral("Kolcsonzes"),
                                                QStringLiteral("KONYV_CIM"));
        t->setIndexFieldNames(order);
        t->restoreFilterState({filter, !filter.isEmpty()});
        t->open();
        return t;
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("refreshkeys"));
        conn_ = db_->connect();
    }
    void init() {
        db_->emptyTables();
        lend("Zord", "Zord idő", "2024.01.01 09:00:00");
        lend("Kiss", kTitle, "2024.01.02 09:00:00");
        lend("Bánk", "Bánk bán", "2024.01.03 09:00:00");
        lend("Hamlet", "Hamlet", "2024.01.04 09:00:00");
        lend("Arany", "Az aranyember", "2024.01.05 09:00:00");
        lend("Nagy", kTitle, "2024.01.07 09:00:00", true);
    }
    void cleanupTestCase() {
        conn_.reset();
        db_.reset();
    }

    // The changes other windows make to the title's lendings: a return (the row leaves the open
    // lendings), a cancellation undone (one enters), a new lending, a deleted row, and a row of
    // the same title written in other letters (the server's key comparison finds it too).
    void sameAsFullRead_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("current");  // borrower of the current row; empty: the first
        QTest::addColumn<QStringList>("changes");
        const QString returnKiss = QStringLiteral(
            "UPDATE Kolcsonzes SET VISSZAH_DATIDOP = '2024.02.01 10:00:00' WHERE KINEK_NEV = "
            "'Kiss'");
        const QString uncancelNagy =
            QStringLiteral("UPDATE Kolcsonzes SET STORNVA = 0 WHERE KINEK_NEV = 'Nagy'");
        const QString lendUj = QStringLiteral(
            "INSERT INTO Kolcsonzes (KINEK_NEV, KONYV_CIM, ELVITEL_DATIDOP, VISSZAH_DATIDOP, "
            "SELEJTEZVE, STORNVA) VALUES ('Új', 'Egri csillagok', '2024.01.06 09:00:00', '', 0, "
            "0)");
        const QString deleteKiss =
            QStringLiteral("DELETE FROM Kolcsonzes WHERE KINEK_NEV = 'Kiss'");
        const QString otherLetters = QStringLiteral(
            "INSERT INTO Kolcsonzes (KINEK_NEV, KONYV_CIM, ELVITEL_DATIDOP, VISSZAH_DATIDOP, "
            "SELEJTEZVE, STORNVA) VALUES ('Nagybetűs', 'EGRI CSILLAGOK', '2023.12.31 09:00:00', "
            "'', 0, 0)");

        QTest::newRow("by title, one leaves and one enters, current after them")
            << kOpen << "KONYV_CIM"
            << "Hamlet" << QStringList{returnKiss, uncancelNagy};
        QTest::newRow("by title, current row leaves, another of its key enters")
            << kOpen << "KONYV_CIM"
            << "Kiss" << QStringList{returnKiss, uncancelNagy};
        QTest::newRow("by title, current row leaves, none of its key left")
            << kOpen << "KONYV_CIM"
            << "Kiss" << QStringList{returnKiss};
        QTest::newRow("by title, current row before them")
            << kOpen << "KONYV_CIM"
            << "Bánk" << QStringList{returnKiss, uncancelNagy};
        QTest::newRow("by time, the title's rows around the current one")
            << kOpen << "ELVITEL_DATIDOP"
            << "Arany" << QStringList{lendUj, uncancelNagy};
        QTest::newRow("by time, current row deleted") << kOpen << "ELVITEL_DATIDOP"
                                                      << "Kiss" << QStringList{deleteKiss, lendUj};
        QTest::newRow("by time, the title in other letters")
            << kOpen << "ELVITEL_DATIDOP"
            << "Hamlet" << QStringList{otherLetters, returnKiss};
        QTest::newRow("no filter, by time")
            << QString() << "ELVITEL_DATIDOP"
            << "Nagy" << QStringList{lendUj, returnKiss, deleteKiss};
        QTest::newRow("an empty list gains a row")
            << "KINEK_NEV = 'Új'"
            << "KONYV_CIM" << QString() << QStringList{lendUj};
        QTest::newRow("the last row leaves") << "KINEK_NEV = 'Kiss'"
                                             << "KONYV_CIM" << QString() << QStringList{deleteKiss};
    }
    void sameAsFullRead() {
        QFETCH(QString, filter);
        QFETCH(QString, order);
        QFETCH(QString, current);
        QFETCH(QStringList, changes);
        auto keyed = lendings(filter, order);
        auto full = lendings(filter, order);
        QAbstractItemModelTester tester(keyed.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (!current.isEmpty()) {
            QVERIFY(keyed->locate("KINEK_NEV", current));
            QVERIFY(full->locate("KINEK_NEV", current));
        }
        const QList<QStringList> before = rowsOf(*keyed);
        for (const QString& change : changes) db_->admin().exec(change);

        QSignalSpy refreshed(keyed.get(), &Dataset::afterRefresh);
        QSignalSpy resets(keyed.get(), &QAbstractItemModel::modelReset);
        keyed->refreshKey(kTitle);
        full->refresh();
        const QList<QStringList> expected = serverRows(db_->admin(), *keyed, filter);
        QVERIFY(expected != before);  // the changes show
        QCOMPARE(rowsOf(*keyed), expected);
        QCOMPARE(keyed->recordCount(), full->recordCount());
        // The same current row: the one with the same values (rows that share a key may stand
        // elsewhere in a full re-read, which fetches their values by key).
        const auto currentOf = [](const TableDataset& ds) {
            return ds.currentRow() < 0 ? QStringList() : rowsOf(ds).at(ds.currentRow());
        };
        QCOMPARE(currentOf(*keyed), currentOf(*full));
        QCOMPARE(keyed->eof(), full->eof());
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(resets.count(), 0);  // the grid keeps its place
    }

    // A change being edited is stored before the re-read, as a full re-read does; rows the
    // dataset had already read keep their values.
    void endsAnEditFirst() {
        auto t = lendings(kOpen, QStringLiteral("KONYV_CIM"));
        QVERIFY(t->locate("KINEK_NEV", "Kiss"));
        QVERIFY(t->edit());
        t->field("ELVITEL_ALLAPOT").setString("szakadt");
        t->refreshKey(kTitle);
        QVERIFY(!t->isEditing());
        QCOMPARE(t->field("KINEK_NEV").asString(), QStringLiteral("Kiss"));
        QCOMPARE(t->field("ELVITEL_ALLAPOT").asString(), QStringLiteral("szakadt"));
        QSqlQuery q =
            db_->admin().exec("SELECT ELVITEL_ALLAPOT FROM Kolcsonzes WHERE KINEK_NEV = 'Kiss'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("szakadt"));
    }
};

QTEST_GUILESS_MAIN(RefreshKeysTest)
#include "tst_RefreshKeys.moc"
