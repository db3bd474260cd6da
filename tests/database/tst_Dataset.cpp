// The dataset operations on a real table: reading, navigation, order, search, filter, editing,
// fields of every kind and the events.
#include "TestDatabase.h"
#include "common/Images.h"
#include "database/QueryDataset.h"
#include "database/TableDataset.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

// Answers every failure with Abort and counts what it was asked.
struct RecordingHandler : DatasetHandler {
    QList<FailedOperation> failures;
    QList<DbError::Kind> kinds;
    bool allowDelete = true;
    int deleteQuestions = 0;
    bool confirmDelete(Dataset&) override {
        ++deleteQuestions;
        return allowDelete;
    }
    ErrorAnswer onError(Dataset&, FailedOperation op, const DbError& e) override {
        failures << op;
        kinds << e.kind();
        return ErrorAnswer::Abort;
    }
};

QStringList column(const Dataset& ds, const QString& name) {
    QStringList out;
    for (int i = 0; i < ds.rowCount(); ++i) out << ds.valueAt(i, name).toString();
    return out;
}

}  // namespace

class DatasetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<Connection> conn_;
    RecordingHandler handler_;

    void insertTypes(const QStringList& values) {
        for (const QString& v : values)
            db_->admin().exec(QStringLiteral("INSERT INTO TIP (TIP) VALUES (?)"), {v});
    }
    std::unique_ptr<TableDataset> table(const QString& name, const QString& key) {
        auto t = std::make_unique<TableDataset>(*conn_, name, key);
        t->setHandler(&handler_);
        return t;
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("dataset"));
        conn_ = db_->connect();
    }
    void init() {
        db_->emptyTables();
        handler_ = RecordingHandler();
    }
    void cleanupTestCase() {
        conn_.reset();
        db_.reset();
    }

    void navigationAndOrder() {
        insertTypes({"regény", "Album", "vers", "ábécé", "Zene"});
        auto t = table("TIP", "TIP");
        QAbstractItemModelTester tester(t.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy opened(t.get(), &Dataset::afterOpen);
        t->open();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(t->recordCount(), 5);
        // The server's Hungarian order: á with a, case ignored.
        QCOMPARE(column(*t, "TIP"), (QStringList{"ábécé", "Album", "regény", "vers", "Zene"}));
        QCOMPARE(t->currentRow(), 0);
        QVERIFY(!t->eof());

        QStringList walked;
        t->first();
        while (!t->eof()) {
            walked << t->field("TIP").asString();
            t->next();
        }
        QCOMPARE(walked.size(), 5);
        QCOMPARE(t->currentRow(), 4);
        QVERIFY(!t->prior() || t->currentRow() == 3);
        t->first();
        QVERIFY(!t->prior());
        QVERIFY(t->bof());
        QVERIFY(t->last());
        QCOMPARE(t->field("TIP").asString(), QStringLiteral("Zene"));

        // The order may change while open; the current row stays the same row.
        auto k = table("Konyv", "CIM");
        db_->admin().exec(
            "INSERT INTO Konyv (CIM, ISBN) VALUES ('B', '3'), ('A', '2'), ('C', '1')");
        k->open();
        QCOMPARE(column(*k, "CIM"), (QStringList{"A", "B", "C"}));
        QVERIFY(k->findKey("B"));
        k->setIndexFieldNames("ISBN");
        QCOMPARE(column(*k, "CIM"), (QStringList{"C", "A", "B"}));
        QCOMPARE(k->field("CIM").asString(), QStringLiteral("B"));

        t->close();
        QVERIFY(!t->isOpen());
        QCOMPARE(t->rowCount(), 0);
    }

    void emptyTableShowsEndAtOnce() {
        auto t = table("TIP", "TIP");
        t->open();
        QVERIFY(t->eof());
        QVERIFY(t->isEmpty());
        QCOMPARE(t->currentRow(), -1);
        QVERIFY(t->field("TIP").asString().isEmpty());
        QueryDataset q(*conn_);
        q.setSql("SELECT TIP FROM TIP WHERE TIP LIKE ?");
        q.addParam("%x%");
        q.open();
        QVERIFY(q.eof());
        QCOMPARE(q.recordCount(), 0);
    }

    void findKeyIsExactAndEndsEdit() {
        insertTypes({"Regény", "regény", "vers"});
        auto t = table("TIP", "TIP");
        t->open();
        QVERIFY(t->findKey("regény"));
        QCOMPARE(t->field("TIP").asString(), QStringLiteral("regény"));
        QVERIFY(t->findKey("Regény"));
        QCOMPARE(t->field("TIP").asString(), QStringLiteral("Regény"));
        QVERIFY(!t->findKey("REGÉNY"));
        QVERIFY(!t->findKey("reg"));

        // The look-ups that answer where a row is move nothing and leave an edit in progress.
        QVERIFY(t->edit());
        const int here = t->currentRow();
        QVERIFY(t->keyRow("vers") >= 0);
        QCOMPARE(t->keyRow("VERS"), -1);
        QVERIFY(t->rowOf("TIP", "VERS", LocateOption::CaseInsensitive) >= 0);
        QCOMPARE(t->currentRow(), here);
        QCOMPARE(t->state(), DatasetState::Edit);
        t->cancel();

        // An edit with a change is stored by findKey...
        QVERIFY(t->findKey("vers"));
        QVERIFY(t->edit());
        t->field("TIP").setString("versek");
        QVERIFY(t->findKey("Regény"));
        QCOMPARE(t->state(), DatasetState::Browse);
        QSqlQuery q = db_->admin().exec("SELECT COUNT(*) FROM TIP WHERE TIP = 'versek'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // ...one without a change is cancelled, and an untouched insert disappears.
        QVERIFY(t->append());
        QCOMPARE(t->rowCount(), 4);
        QVERIFY(t->findKey("versek"));
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->state(), DatasetState::Browse);
    }

    void locateOptions_data() {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found");  // empty: not found
        const int ci = int(LocateOption::CaseInsensitive);
        const int pk = int(LocateOption::PartialKey);
        QTest::newRow("exact") << "Kovács János" << 0 << "Kovács János";
        QTest::newRow("exact wrong case") << "kovács jános" << 0 << "";
        QTest::newRow("exact prefix") << "Kovács" << 0 << "";
        QTest::newRow("ci") << "KOVÁCS JÁNOS" << ci << "Kovács János";
        QTest::newRow("ci prefix refused") << "kovács" << ci << "";
        QTest::newRow("prefix") << "Kov" << pk << "Kovács János";
        QTest::newRow("prefix case") << "kov" << pk << "kovász Anna";
        QTest::newRow("prefix ci") << "KOVÁ" << (ci | pk) << "Kovács János";
        QTest::newRow("prefix ci none") << "x" << (ci | pk) << "";
    }
    void locateOptions() {
        QFETCH(QString, wanted);
        QFETCH(int, options);
        QFETCH(QString, found);
        db_->admin().exec(
            "INSERT INTO Szerzo (NEV) VALUES ('Ady Endre'), ('Kovács János'), "
            "('kovász Anna'), ('Weöres Sándor')");
        auto t = table("Szerzo", "NEV");
        t->open();
        t->last();
        const bool ok = t->locate("NEV", wanted, LocateOptions(options));
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(t->field("NEV").asString(),
                 found.isEmpty() ? QStringLiteral("Weöres Sándor") : found);
    }

    void insertEditPostCancelDelete() {
        insertTypes({"b", "d"});
        auto t = table("TIP", "TIP");
        t->open();
        QSignalSpy posted(t.get(), &Dataset::afterPost);
        QSignalSpy deleted(t.get(), &Dataset::afterDelete);
        QSignalSpy states(t.get(), &Dataset::stateChanged);

        QVERIFY(t->insert());
        QCOMPARE(t->state(), DatasetState::Insert);
        t->field("TIP").setString("c");
        QVERIFY(t->post());
        QCOMPARE(posted.count(), 1);
        QCOMPARE(t->state(), DatasetState::Browse);
        QCOMPARE(column(*t, "TIP"), (QStringList{"b", "c", "d"}));  // stored row took its place
        QCOMPARE(t->field("TIP").asString(), QStringLiteral("c"));
        QCOMPARE(t->recordCount(), 3);

        QVERIFY(t->append());
        t->field("TIP").setString("a");
        QVERIFY(t->post());
        QCOMPARE(column(*t, "TIP"), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(t->currentRow(), 0);

        QVERIFY(t->findKey("d"));
        QVERIFY(t->edit());
        t->field("TIP").setString("x");
        t->cancel();
        QCOMPARE(t->field("TIP").asString(), QStringLiteral("d"));
        QCOMPARE(t->state(), DatasetState::Browse);

        QVERIFY(t->findKey("b"));
        QVERIFY(t->remove());
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(handler_.deleteQuestions, 1);
        QCOMPARE(column(*t, "TIP"), (QStringList{"a", "c", "d"}));
        QCOMPARE(t->field("TIP").asString(), QStringLiteral("c"));

        handler_.allowDelete = false;
        QVERIFY(!t->remove());
        QCOMPARE(t->recordCount(), 3);
        QVERIFY(states.count() >= 6);

        // What the dataset shows is what the server holds.
        t->refresh();
        QCOMPARE(column(*t, "TIP"), (QStringList{"a", "c", "d"}));
    }

    void refreshSeesOtherWorkstations() {
        insertTypes({"a", "b"});
        auto t = table("TIP", "TIP");
        t->open();
        QVERIFY(t->findKey("b"));
        QSignalSpy refreshed(t.get(), &Dataset::afterRefresh);
        auto other = db_->connect();
        other->exec("INSERT INTO TIP (TIP) VALUES ('aa')");
        QCOMPARE(t->recordCount(), 2);
        t->refresh();
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(column(*t, "TIP"), (QStringList{"a", "aa", "b"}));
        QCOMPARE(t->field("TIP").asString(), QStringLiteral("b"));
    }

    void fieldsOfEveryKind() {
        auto t = table("Konyv", "CIM");
        t->open();
        QVERIFY(t->append());
        t->field("CIM").setString("Egri csillagok");
        t->field("KOTSZ").setString("");  // empty text to INTEGER: null
        t->field("OLDALSZ").setString(" 512 ");
        t->field("BAR").setString("1234,5");    // decimal comma
        t->field("ERTEK").setFloat(0.1 + 0.2);  // a double that has no short decimal form
        t->field("SVE").setBoolean(false);
        t->field("KVE").setBoolean(true);
        t->field("LEIRAS").setString("első sor\nmásodik sor");
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        t->field("FOTO").setPicture(img);
        QVERIFY(t->post());

        QSqlQuery q = db_->admin().exec(
            "SELECT KOTSZ, OLDALSZ, BAR, ERTEK, SVE, KVE, LEIRAS, "
            "LEFT(FOTO, 2) FROM Konyv");
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        QCOMPARE(q.value(1).toInt(), 512);
        QCOMPARE(q.value(2).toDouble(), 1234.5);
        QCOMPARE(q.value(3).toDouble(), 0.1 + 0.2);
        QCOMPARE(q.value(4).toInt(), 0);
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toString(), QStringLiteral("első sor\nmásodik sor"));
        QCOMPARE(q.value(7).toByteArray(), QByteArray("BM"));  // stored as a BMP file

        t->close();
        t->open();
        QCOMPARE(t->field("BAR").asString(), QStringLiteral("1234,5"));
        QCOMPARE(t->field("BAR").asFloat(), 1234.5);
        QVERIFY(t->field("KOTSZ").isNull());
        QCOMPARE(t->field("KOTSZ").asInteger(), 0);
        QVERIFY(t->field("KVE").asBoolean());
        QVERIFY(!t->field("SVE").asBoolean());
        QVERIFY(t->field("AZ_OCLC").isNull());
        QVERIFY(!t->field("FOTO").isNull());
        QCOMPARE(t->field("FOTO").asPicture().size(), QSize(40, 20));

        // A float read back is stored again unchanged, so the row is still found by its values.
        QVERIFY(t->edit());
        t->field("KIADAS").setString("3. kiadás");
        QVERIFY(t->post());
        QVERIFY(handler_.failures.isEmpty());

        // A null picture stores null; a wrong number is refused with a message naming it.
        QVERIFY(t->edit());
        t->field("FOTO").setPicture(QImage());
        QVERIFY(t->post());
        QVERIFY(t->field("FOTO").isNull());
        QVERIFY(t->edit());
        try {
            t->field("OLDALSZ").setString("sok");
            QFAIL("a text in an INTEGER column was accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QStringLiteral("'sok' nem érvényes egész szám !"));
        }
        t->cancel();
    }

    // Rows are read without their photos; the bytes come when asked for, for that row only.
    void photosReadOnDemand() {
        const QByteArray jpeg = [] {
            QImage img(10, 10, QImage::Format_RGB32);
            img.fill(Qt::blue);
            QByteArray b;
            QBuffer buf(&b);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "JPEG");
            return b;
        }();
        db_->admin().exec("INSERT INTO Szerzo (NEV, FOTO) VALUES ('A', ?), ('B', NULL)", {jpeg});
        auto t = table("Szerzo", "NEV");
        t->open();
        QCOMPARE(t->columnCount(), 7);  // FOTO is not a grid column
        QVERIFY(!t->fields().empty());
        QCOMPARE(t->field("FOTO").asBytes(), jpeg);
        QCOMPARE(t->field("FOTO").asPicture().size(), QSize(10, 10));  // JPEG shown as well
        t->next();
        QVERIFY(t->field("FOTO").isNull());
    }

    void filterWithSaveAndRestore() {
        db_->admin().exec(
            "INSERT INTO Konyv (CIM, KVE, SVE, ALLAPOT) VALUES "
            "('a', 0, 0, 'jó'), ('b', 1, 0, ''), ('c', 0, 1, NULL), ('d', NULL, 0, 'Jó')");
        auto t = table("Konyv", "CIM");
        t->open();
        const Dataset::FilterState saved = t->filterState();
        t->setFilter("KVE = False and SVE = False");
        t->setFiltered(true);
        QCOMPARE(column(*t, "CIM"), (QStringList{"a", "d"}));  // null counts as false
        t->setFilter("ALLAPOT = ''");
        QCOMPARE(column(*t, "CIM"), (QStringList{"b", "c"}));  // empty and null alike
        t->setFilter("ALLAPOT = 'JÓ' AND KVE <> True");
        QCOMPARE(column(*t, "CIM"), (QStringList{"a", "d"}));
        t->setFilter("ALLAPOT <> 'jó'");
        QCOMPARE(column(*t, "CIM"), (QStringList{"b", "c"}));

        // A stored row that no longer matches leaves the view.
        t->setFilter("KVE = False");
        QCOMPARE(column(*t, "CIM"), (QStringList{"a", "c", "d"}));
        QVERIFY(t->findKey("a"));
        QVERIFY(t->edit());
        t->field("KVE").setBoolean(true);
        QVERIFY(t->post());
        QCOMPARE(column(*t, "CIM"), (QStringList{"c", "d"}));

        t->restoreFilterState(saved);
        QVERIFY(!t->isFiltered());
        QCOMPARE(t->recordCount(), 4);

        // The quoted value is data, never SQL.
        t->setFilter("CIM = 'x'' OR 1=1 --'");
        t->setFiltered(true);
        QCOMPARE(t->recordCount(), 0);
        bool refused = false;
        try {
            t->setFilter("NOPE = 1");
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void queryDatasetFilterAndOrder() {
        db_->admin().exec(
            "INSERT INTO KOSZ (NEV, TAGS_SZAM, TAGS_NY) VALUES ('Béla', '2', 1), "
            "('Anna', '1', 0), ('Cecil', '3', 0)");
        QueryDataset q(*conn_);
        q.addSql("SELECT NEV, TAGS_SZAM, TAGS_NY FROM KOSZ");
        q.addSql("WHERE NEV LIKE ?");
        q.addParam("%e%");
        q.setIndexFieldNames("NEV");
        q.open();
        QCOMPARE(column(q, "NEV"), (QStringList{"Béla", "Cecil"}));
        q.setFilter("TAGS_NY = False");
        q.setFiltered(true);
        QCOMPARE(column(q, "NEV"), (QStringList{"Cecil"}));
        QVERIFY(q.locate("TAGS_SZAM", "3"));
        QCOMPARE(q.field("NEV").asString(), QStringLiteral("Cecil"));
    }

    void scrollAndDataChangeEvents() {
        insertTypes({"a", "b"});
        auto t = table("TIP", "TIP");
        t->open();
        QSignalSpy scrolled(t.get(), &Dataset::afterScroll);
        QSignalSpy changed(t.get(), &Dataset::dataChange);
        t->next();
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(changed.count(), 1);
        t->edit();
        t->field("TIP").setString("bb");
        QCOMPARE(changed.count(), 2);
        t->cancel();
        // Setting a field outside the edit state is refused.
        bool refused = false;
        try {
            t->field("TIP").setString("x");
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // Tables read their keys at open and fetch values in batches when first needed: a walk
    // over more rows than one batch sees every row once, rows that share a key each get one
    // of the server's rows, and a row removed elsewhere after the open cannot be edited.
    void keysFirstFetching() {
        QStringList values;
        for (int i = 0; i < 700; ++i)
            values
                << QStringLiteral("('T%1', '%2')").arg(i, 4, 10, QLatin1Char('0')).arg(10000 - i);
        values << "('T0350', 'a')"
               << "('T0350', 'b')"
               << "(NULL, 'n')";
        db_->admin().exec("INSERT INTO Konyv (CIM, ISBN) VALUES " + values.join(','));
        auto t = table("Konyv", "CIM");
        t->open();
        QCOMPARE(t->recordCount(), 703);
        QCOMPARE(t->valueAt(0, "CIM"), QVariant());  // null keys sort first
        db_->connect()->exec("DELETE FROM Konyv WHERE CIM = 'T0600'");

        QMultiHash<QString, QString> seen;
        for (t->first(); !t->eof(); t->next())
            seen.insert(t->field("CIM").asString(), t->field("ISBN").asString());
        QCOMPARE(seen.size(), 703);
        QStringList sharing = seen.values("T0350");
        sharing.sort();
        QCOMPARE(sharing, (QStringList{"9650", "a", "b"}));
        QCOMPARE(seen.value("T0001"), QStringLiteral("9999"));
        QCOMPARE(seen.value("T0600"), QString());  // gone: shown with its key only

        // A store that leaves the order value alone keeps the row where it is among its equals.
        QVERIFY(t->locate("ISBN", "b"));
        const int place = t->currentRow();
        QSignalSpy removed(t.get(), &QAbstractItemModel::rowsRemoved);
        QVERIFY(t->edit());
        t->field("ISBN").setString("bb");
        QVERIFY(t->post());
        QCOMPARE(t->currentRow(), place);
        QCOMPARE(removed.count(), 0);

        QVERIFY(t->findKey("T0600"));
        QVERIFY(!t->edit());
        QCOMPARE(handler_.failures, QList<FailedOperation>{FailedOperation::Edit});
        QCOMPARE(handler_.kinds, QList<DbError::Kind>{DbError::Kind::RowChanged});

        // Another order, and a search on a column that is not the key.
        t->setIndexFieldNames("ISBN");
        QCOMPARE(t->recordCount(), 702);
        QCOMPARE(t->valueAt(0, "ISBN").toString(), QStringLiteral("10000"));
        QVERIFY(t->locate("ISBN", "9700"));
        QCOMPARE(t->field("CIM").asString(), QStringLiteral("T0300"));
        QVERIFY(t->edit());
        t->field("ISBN").setString("0");
        QVERIFY(t->post());
        QCOMPARE(t->currentRow(), 0);  // moved to its place in the ISBN order
        QSqlQuery q = db_->admin().exec("SELECT ISBN FROM Konyv WHERE CIM = 'T0300'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("0"));
    }

    // Rows that share a key but stand apart in another column's order (the lendings of one
    // title in time order) each show their own values, however the server hands them back.
    void sharedKeysInAnotherOrderKeepTheirValues() {
        QStringList values;
        // Stored latest first, so the server's own order of the title's rows is not the time order.
        for (int i = 11; i >= 0; --i)
            values << QStringLiteral("('Közös', '2020.%1.01 10:00', 'n%2')")
                          .arg(i + 1, 2, 10, QLatin1Char('0'))
                          .arg(i + 1, 2, 10, QLatin1Char('0'));
        values << "('Más', '2020.06.15 10:00', 'm')";
        db_->admin().exec("INSERT INTO Kolcsonzes (KONYV_CIM, ELVITEL_DATIDOP, EGYEB) VALUES " +
                          values.join(','));
        auto t = table("Kolcsonzes", "KONYV_CIM");
        t->setIndexFieldNames("ELVITEL_DATIDOP");
        t->open();
        QCOMPARE(t->recordCount(), 13);
        // From the end first, so the rows of the title are fetched in one group from a place
        // that is not the first of them.
        for (int row = t->recordCount() - 1; row >= 0; --row) {
            const QString when = t->valueAt(row, "ELVITEL_DATIDOP").toString();
            const QString note = t->valueAt(row, "EGYEB").toString();
            if (t->valueAt(row, "KONYV_CIM").toString() == QStringLiteral("Más")) {
                QCOMPARE(note, QStringLiteral("m"));
                continue;
            }
            QCOMPARE(note, QStringLiteral("n") + when.mid(5, 2));
        }
        QStringList order = column(*t, "ELVITEL_DATIDOP");
        QStringList sorted = order;
        sorted.sort();
        QCOMPARE(order, sorted);
    }

    // A grid edits through the model: the cell change enters the edit state, a row change stores.
    void gridEditing() {
        insertTypes({"a", "b"});
        auto t = table("TIP", "TIP");
        t->open();
        QVERIFY(t->setData(t->index(1, 0), QStringLiteral("bé")));
        QCOMPARE(t->state(), DatasetState::Edit);
        QVERIFY(t->setCurrentRow(0));
        QCOMPARE(t->state(), DatasetState::Browse);
        QCOMPARE(column(*t, "TIP"), (QStringList{"a", "bé"}));
        t->setReadOnly(true);
        QVERIFY(!(t->flags(t->index(0, 0)) & Qt::ItemIsEditable));
    }
};

QTEST_GUILESS_MAIN(DatasetTest)
#include "tst_Dataset.moc"
