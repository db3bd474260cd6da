// Two workstations, each with its own data module and connection, on the same author, book and
// person: a change stored by one is never overwritten by the other, which is told that the
// record changed elsewhere and shown it as it is now; a row deleted by one is reported by the
// other, never stored again.
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/DataModule.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

const QString kChanged =
    QStringLiteral("Az adatrekordot egy másik munkaállomás időközben módosította vagy törölte");
const QString kChangedQuestion =
    kChanged + QStringLiteral(" ! Újraolvassuk az adatokat (a beírt adatok elvesznek) ?");

// One workstation: its own dialogs, data module and connection.
struct Workstation {
    test::ScriptedDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<TDataModule1> dm;

    explicit Workstation(const test::TestDatabase& database)
        : dm(std::make_unique<test::ConnectedDataModule>(dialogs, database, folder.path())) {}
    TableDataset& table(const QString& name) {
        if (name == QLatin1String("Szerzo")) return dm->tbl_Szerzo;
        if (name == QLatin1String("Konyv")) return dm->tbl_Konyv;
        return dm->tbl_Kosz;
    }
};

}  // namespace

class LostUpdatesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;

    int count(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = db_->admin().exec(sql, params);
        q.next();
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("lost_updates"));
    }
    void init() {
        db_->emptyTables();
        db_->admin().exec("INSERT INTO Szerzo (NEV, SZUL_EV) VALUES ('Jókai Mór', '1825')");
        db_->admin().exec(
            "INSERT INTO Konyv (CIM, SZERZO, KIADEV, KVE, SVE) VALUES ('Az arany ember', "
            "'Jókai Mór', '1872', 0, 0)");
        db_->admin().exec(
            "INSERT INTO KOSZ (NEV, TAGS_SZAM, TELEFON) VALUES ('Kiss Anna', 'A1', '72/123')");
    }
    void cleanupTestCase() { db_.reset(); }

    // The rows, a column the first workstation changes and one the second changes.
    void tables_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("firstColumn");
        QTest::addColumn<QString>("firstValue");
        QTest::addColumn<QString>("secondColumn");
        QTest::addColumn<QString>("secondValue");
        QTest::newRow("author") << "Szerzo"
                                << "NEV"
                                << "Jókai Mór"
                                << "ELH_EV"
                                << "1904"
                                << "NEMZETISEG"
                                << "magyar";
        QTest::newRow("book") << "Konyv"
                              << "CIM"
                              << "Az arany ember"
                              << "KIADAS"
                              << "3. kiadás"
                              << "ALLAPOT"
                              << "kopott";
        QTest::newRow("person") << "KOSZ"
                                << "NEV"
                                << "Kiss Anna"
                                << "TELEFON"
                                << "72/999-999"
                                << "EMAIL"
                                << "anna@example.hu";
    }

    // Both read the row; the first stores a change; the second, starting its edit on what it
    // read, is told and shown the row as it is now; its own change then keeps the first one.
    void storedElsewhereBeforeTheEdit_data() { tables_data(); }
    void storedElsewhereBeforeTheEdit() {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, firstColumn);
        QFETCH(QString, firstValue);
        QFETCH(QString, secondColumn);
        QFETCH(QString, secondValue);
        Workstation one(*db_), two(*db_);
        TableDataset& a = one.table(table);
        TableDataset& b = two.table(table);
        a.open();
        b.open();
        // The row as the second workstation shows it (rows are read when first shown).
        QVERIFY(b.field(firstColumn).asString() != firstValue);
        QVERIFY(a.edit());
        a.field(firstColumn).setString(firstValue);
        QVERIFY(a.post());

        QVERIFY(!b.edit());
        QCOMPARE(two.dialogs.said(),
                 (QList<test::Said>{{"Figyelem:", kChanged + " ! Az adatokat újraolvassuk."}}));
        QCOMPARE(b.field(firstColumn).asString(), firstValue);
        QVERIFY(b.edit());
        b.field(secondColumn).setString(secondValue);
        QVERIFY(b.post());
        const QString both = QStringLiteral(
                                 "SELECT COUNT(*) FROM `%1` WHERE `%2` = ? AND `%3` = ? "
                                 "AND `%4` = ?")
                                 .arg(table, keyColumn, firstColumn, secondColumn);
        QCOMPARE(count(both, {key, firstValue, secondValue}), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)), 1);
        QVERIFY(one.dialogs.said().isEmpty());
        QVERIFY(one.dialogs.allAnswersUsed() && two.dialogs.allAnswersUsed());
    }

    // Changed by a program that does not take the workstations' edit locks while the second
    // workstation types: its store asks, No keeps the typing without storing, Yes re-reads; the
    // other change is never overwritten.
    void storedElsewhereDuringTheEdit_data() { tables_data(); }
    void storedElsewhereDuringTheEdit() {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, firstColumn);
        QFETCH(QString, firstValue);
        QFETCH(QString, secondColumn);
        QFETCH(QString, secondValue);
        Workstation two(*db_);
        TableDataset& b = two.table(table);
        b.open();
        QVERIFY(b.edit());
        b.field(secondColumn).setString(secondValue);
        db_->admin().exec(QStringLiteral("UPDATE `%1` SET `%2` = ? WHERE `%3` = ?")
                              .arg(table, firstColumn, keyColumn),
                          {firstValue, key});
        two.dialogs.answerNo();
        QVERIFY(!b.post());
        QCOMPARE(two.dialogs.questions(), QStringList{kChangedQuestion});
        QVERIFY(b.isEditing());
        two.dialogs.answerYes();
        QVERIFY(!b.post());
        QVERIFY(!b.isEditing());
        QCOMPARE(b.field(firstColumn).asString(), firstValue);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE `%2` = ? AND `%3` IS NULL")
                           .arg(table, firstColumn, secondColumn),
                       {firstValue}),
                 1);
        QVERIFY(two.dialogs.allAnswersUsed());
    }

    // Deleted by one workstation: the other's edit, delete and store are reported, and the row
    // is not stored again.
    void deletedElsewhere_data() { tables_data(); }
    void deletedElsewhere() {
        QFETCH(QString, table);
        QFETCH(QString, secondColumn);
        QFETCH(QString, secondValue);
        Workstation one(*db_), two(*db_);
        TableDataset& a = one.table(table);
        TableDataset& b = two.table(table);
        a.open();
        b.open();
        QCOMPARE(b.field(secondColumn).asString(), QString());
        QVERIFY(a.remove());
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table);
        QCOMPARE(count(rows), 0);

        QVERIFY(!b.edit());
        QCOMPARE(two.dialogs.said(),
                 (QList<test::Said>{{"Figyelem:", kChanged + " ! Az adatokat újraolvassuk."}}));
        QCOMPARE(b.recordCount(), 0);
        QCOMPARE(count(rows), 0);

        // Deleted while in edit (by a program that takes no edit locks): the store asks and
        // never inserts the row again, whatever the answer.
        init();
        b.refresh();
        QCOMPARE(b.recordCount(), 1);
        QVERIFY(b.edit());
        b.field(secondColumn).setString(secondValue);
        db_->admin().exec(QStringLiteral("DELETE FROM `%1`").arg(table));
        two.dialogs.clear();
        two.dialogs.answerNo();
        two.dialogs.answerYes();
        QVERIFY(!b.post());
        QCOMPARE(count(rows), 0);
        QVERIFY(!b.post());
        QCOMPARE(two.dialogs.questions(), (QStringList{kChangedQuestion, kChangedQuestion}));
        QCOMPARE(count(rows), 0);
        QCOMPARE(b.recordCount(), 0);
        QVERIFY(one.dialogs.allAnswersUsed() && two.dialogs.allAnswersUsed());
    }
};

QTEST_MAIN(LostUpdatesTest)
#include "tst_LostUpdates.moc"
