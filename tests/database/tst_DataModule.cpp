// The data module's shared handlers, with stand-in windows: the lists of the book and lending
// windows after a store, the delete confirmation, the count displays and the portrait.
#include "DataModuleTestCase.h"
#include "database/DataModule.h"
#include "database/Schema.h"

#include <QSignalSpy>
#include <QtTest>
#include <set>

using namespace polcaro;
using namespace polcaro::db;

namespace {

// A window's drop-down list as plain data.
struct FakeList : ChoiceList {
    bool showing = false;
    QStringList entries;
    int selected = -1;
    bool windowShowing() const override { return showing; }
    int count() const override { return int(entries.size()); }
    int indexOfIgnoringCase(const QString& text) const override {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].compare(text, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    void select(int i) override { selected = i; }
    void append(const QString& text) override { entries << text; }
};

// A book window with its twelve lists, subscribing itself as the real windows do.
struct FakeBookWindow : QObject {
    std::map<int, FakeList> lists;
    FakeBookWindow(TDataModule1& dm) {
        for (int i = ListTip; i <= ListNyomda; ++i) lists[i];
        QObject::connect(&dm, &TDataModule1::listValueStored, this,
                         [this](int list, const QString& v) { offerStoredValue(lists[list], v); });
        QObject::connect(&dm, &TDataModule1::bookListFilled, this,
                         [this](int list, const QStringList& v) {
                             lists[list].entries = v;
                             lists[list].selected = -1;
                         });
    }
};

}  // namespace

class DataModuleTest : public test::DataModuleTestCase {
    Q_OBJECT

    void store(TableDataset& t, const QString& column, const QString& value) {
        QVERIFY(t.append());
        t.field(column).setString(value);
        QVERIFY(t.post());
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("datamodule"));
    }
    void init() {
        startDataModule();
        dm_->openTables();
    }
    void cleanup() { QVERIFY(stopDataModule()); }
    void cleanupTestCase() { db_.reset(); }

    void datasetsAreNamedAndOpen() {
        QCOMPARE(dm_->tableDatasets().size(), size_t(21));
        for (TableDataset* t : dm_->tableDatasets())
            QVERIFY2(t->isOpen(), qPrintable(t->objectName()));
        QCOMPARE(dm_->tbl_K_beszmodja.tableName(), QStringLiteral("K_Beszmodja"));
        QCOMPARE(dm_->tbl_T_Irsz.keyColumn(), QStringLiteral("TELEP"));
        QCOMPARE(dm_->tbl_Kolcsonzes.keyColumn(), QStringLiteral("KONYV_CIM"));
        QCOMPARE(dm_->tableDataset("Stat_tmp"), &dm_->tbl_Stat_tmp);
        // Closing the connection closes every dataset on it.
        dm_->UniConnection2.disconnect();
        for (TableDataset* t : dm_->tableDatasets()) QVERIFY(!t->isOpen());
    }

    // The registrations describe every table of the schema once, in its order, by a key column
    // it has, and give each book list its own table.
    void registrationsCoverTheSchema() {
        const auto& registrations = TDataModule1::tableRegistrations();
        QCOMPARE(registrations.size(), dm_->tableDatasets().size());
        QVERIFY(registrations.size() >= schemaTables().size());
        for (size_t i = 0; i < schemaTables().size(); ++i) {
            const TableRegistration& r = registrations[i];
            const Table& table = schemaTables()[i];
            QCOMPARE(QString::fromLatin1(r.table), table.name);
            QVERIFY2(table.column(QString::fromLatin1(r.keyColumn)), r.keyColumn);
            TableDataset& dataset = dm_.get()->*r.member;
            QCOMPARE(dm_->tableDatasets()[i], &dataset);
            QCOMPARE(dataset.objectName(), QString::fromLatin1(r.objectName));
        }
        std::set<TableDataset*> listTables;
        for (int list = ListTip; list <= ListNyomda; ++list)
            listTables.insert(dm_->bookListTable(list));
        QCOMPARE(listTables.size(), size_t(ListNyomda));
        QVERIFY(!listTables.count(nullptr));
        QCOMPARE(dm_->bookListTable(ListKiado), &dm_->tbl_Kiado);
        QVERIFY(!dm_->bookListTable(0));
        QVERIFY(!dm_->bookListTable(ListNyomda + 1));
        QCOMPARE(dm_->Query_Kiado.objectName(), QStringLiteral("Query_Kiado"));
        QCOMPARE(dm_->UQry.objectName(), QStringLiteral("UQry"));
    }

    // A stored type reaches both book windows' lists (new-book window first), selected when
    // one differs only in letter case, appended otherwise; a showing window and an empty list
    // are left alone; a language changes no list.
    void listsAfterStore() {
        FakeBookWindow newBook(*dm_), modify(*dm_);
        QList<QString> order;
        connect(dm_.get(), &TDataModule1::listValueStored, this,
                [&](int, const QString& v) { order << v; });
        store(dm_->tbl_Tip, "TIP", "regény");  // both lists empty: nothing added
        QVERIFY(newBook.lists[ListTip].entries.isEmpty());

        dm_->fillLists();
        QCOMPARE(newBook.lists[ListTip].entries, QStringList{"regény"});
        store(dm_->tbl_Tip, "TIP", "vers");
        QCOMPARE(newBook.lists[ListTip].entries, (QStringList{"regény", "vers"}));
        QCOMPARE(modify.lists[ListTip].entries, (QStringList{"regény", "vers"}));
        QCOMPARE(newBook.lists[ListTip].selected, -1);

        store(dm_->tbl_Tip, "TIP", "REGÉNY");
        QCOMPARE(newBook.lists[ListTip].entries, (QStringList{"regény", "vers"}));
        QCOMPARE(newBook.lists[ListTip].selected, 0);

        modify.lists[ListTip].showing = true;
        store(dm_->tbl_Tip, "TIP", "dráma");
        QCOMPARE(newBook.lists[ListTip].entries.last(), QStringLiteral("dráma"));
        QCOMPARE(modify.lists[ListTip].entries.size(), 2);

        const auto before = newBook.lists;
        store(dm_->tbl_K_Nyelv, "NYELV", "magyar");
        store(dm_->tbl_K_Formatum, "FORMATUM", "A5");
        store(dm_->tbl_K_Kotes, "KOTES", "kemény");
        store(dm_->tbl_K_Borito, "BORITO", "papír");
        store(dm_->tbl_K_beszmodja, "BESZMODJA", "vétel");
        for (int i = ListTip; i <= ListNyomda; ++i)
            QCOMPARE(newBook.lists[i].entries, before.at(i).entries);

        // Authors, publishers, printing houses, suppliers and currencies have their lists.
        store(dm_->tbl_Szerzo, "NEV", "Arany János");
        store(dm_->tbl_Kiado, "NEV", "Móra");
        store(dm_->tbl_Penznem, "PENZNEM", "HUF");
        QCOMPARE(order.mid(order.size() - 3), (QList<QString>{"Arany János", "Móra", "HUF"}));
    }

    // The value sent after a store is the stored row's own, also when a filter dropped that
    // row from the view and another row became current.
    void storedRowLeavesTheFilteredView() {
        db_->admin().exec(
            "INSERT INTO Szerzo (NEV, NEMZETISEG) VALUES ('Arany János', 'magyar'), "
            "('Babits Mihály', 'magyar')");
        db_->admin().exec(
            "INSERT INTO KOSZ (NEV, TAGS_SZAM, EGYEB) VALUES ('Kiss Anna', 'K-1', 'a'), "
            "('Nagy Béla', 'K-2', 'a')");
        QStringList values;
        QStringList borrowers;
        connect(dm_.get(), &TDataModule1::listValueStored, this,
                [&](int, const QString& v) { values << v; });
        connect(dm_.get(), &TDataModule1::borrowerStored, this,
                [&](const QString& e) { borrowers << e; });

        TableDataset& a = dm_->tbl_Szerzo;
        a.setFilter("NEMZETISEG = 'magyar'");
        a.setFiltered(true);
        QVERIFY(a.findKey(QStringLiteral("Arany János")));
        QVERIFY(a.edit());
        a.field("NEV").setString(QStringLiteral("Arany János (költő)"));
        a.field("NEMZETISEG").setString(QStringLiteral("erdélyi"));
        QVERIFY(a.post());
        QCOMPARE(a.recordCount(), 1);
        QCOMPARE(values, QStringList{"Arany János (költő)"});

        TableDataset& k = dm_->tbl_Kosz;
        k.setFilter("EGYEB = 'a'");
        k.setFiltered(true);
        QVERIFY(k.findKey(QStringLiteral("Kiss Anna")));
        QVERIFY(k.edit());
        k.field("TAGS_SZAM").setString("K-9");
        k.field("EGYEB").setString("b");
        QVERIFY(k.post());
        QCOMPARE(k.recordCount(), 1);
        QCOMPARE(borrowers, QStringList{"Kiss Anna - K-9"});
        a.setFiltered(false);
        k.setFiltered(false);
    }

    void borrowerListAfterStore() {
        FakeList borrowers;
        connect(dm_.get(), &TDataModule1::borrowerStored, this,
                [&](const QString& e) { offerStoredValue(borrowers, e); });
        connect(dm_.get(), &TDataModule1::borrowerListFilled, this,
                [&](const QStringList& e) { borrowers.entries = e; });
        dm_->fillLists();  // no person yet: the list stays empty
        QVERIFY(borrowers.entries.isEmpty());
        TableDataset& k = dm_->tbl_Kosz;
        QVERIFY(k.append());
        k.field("NEV").setString("Kiss Anna");
        k.field("TAGS_SZAM").setString("K-1");
        QVERIFY(k.post());
        QVERIFY(borrowers.entries.isEmpty());  // an empty list gets nothing
        dm_->fillLists();
        QCOMPARE(borrowers.entries, QStringList{"Kiss Anna - K-1"});
        QVERIFY(k.append());
        k.field("NEV").setString("Nagy Béla");
        k.field("TAGS_SZAM").setString("K-2");
        QVERIFY(k.post());
        QCOMPARE(borrowers.entries, (QStringList{"Kiss Anna - K-1", "Nagy Béla - K-2"}));
    }

    // The start-up list holds every person as "NEV - TAGS_SZAM" in the order the person table
    // shows them (the collation's order, letter case ignored); a missing number leaves the
    // dash.
    void borrowerListFollowsTheTable() {
        db_->admin().exec(
            "INSERT INTO KOSZ (NEV, TAGS_SZAM) VALUES ('Ödön Ede', 'K-5'), ('oláh Pál', 'K-4'), "
            "('Zágon Éva', 'K-3'), ('Ábel Ida', NULL), ('Ács Béla', 'K-1'), ('Abonyi Kata', "
            "'K-2')");
        QStringList sent;
        connect(dm_.get(), &TDataModule1::borrowerListFilled, this,
                [&](const QStringList& e) { sent = e; });
        TableDataset& k = dm_->tbl_Kosz;
        k.refresh();
        dm_->fillLists();
        QStringList shown;
        for (int i = 0; i < k.recordCount(); ++i)
            shown << TDataModule1::borrowerEntry(k.valueAt(i, "NEV").toString(),
                                                 k.valueAt(i, "TAGS_SZAM").toString());
        QCOMPARE(sent, shown);
        QCOMPARE(sent.size(), 6);
        QVERIFY(sent.contains(QStringLiteral("Ábel Ida - ")));
        QCOMPARE(sent.last(), QStringLiteral("Zágon Éva - K-3"));
    }

    void deleteConfirmation_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("asks");
        QTest::newRow("types") << "TIP" << true;
        QTest::newRow("categories") << "KAT" << true;
        QTest::newRow("currencies") << "PENZNEM" << true;
        QTest::newRow("settlements") << "T_Irsz" << true;
        QTest::newRow("languages") << "K_Nyelv" << false;
    }
    void deleteConfirmation() {
        QFETCH(QString, table);
        QFETCH(bool, asks);
        TableDataset& t = *dm_->tableDataset(table);
        store(t, t.keyColumn(), "Pécs");
        if (asks) {
            dialogs_->answerNo();
            QVERIFY(!t.remove());
            QCOMPARE(t.recordCount(), 1);
            QCOMPARE(dialogs_->questions(), QStringList{"Biztosan törölhető ?"});
            dialogs_->answerYes();
        }
        QVERIFY(t.remove());
        QCOMPARE(t.recordCount(), 0);
    }

    void countDisplays() {
        QSignalSpy counts(dm_.get(), &TDataModule1::recordCountChanged);
        store(dm_->tbl_Tip, "TIP", "a");
        store(dm_->tbl_Tip, "TIP", "b");
        QVERIFY(!counts.isEmpty());
        QCOMPARE(counts.last().at(0).value<TableDataset*>(), &dm_->tbl_Tip);
        QCOMPARE(counts.last().at(1).toInt(), 2);
        dialogs_->answerYes();
        QVERIFY(dm_->tbl_Tip.remove());
        QCOMPARE(counts.last().at(1).toInt(), 1);
        store(dm_->tbl_Konyv, "CIM", "x");
        dm_->tbl_Konyv.refresh();
        QCOMPARE(counts.last().at(0).value<TableDataset*>(), &dm_->tbl_Konyv);
        QCOMPARE(counts.last().at(1).toInt(), 1);
    }

    // The portrait follows the current author; a null portrait clears it; nothing is read
    // while no window listens.
    void authorPortrait() {
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(Qt::green);
        TableDataset& s = dm_->tbl_Szerzo;
        QVERIFY(s.append());
        s.field("NEV").setString("A");
        s.field("FOTO").setPicture(img);
        QVERIFY(s.post());
        store(s, "NEV", "B");
        db_->admin().exec("INSERT INTO Szerzo (NEV, FOTO) VALUES ('C', 'not a picture')");
        s.refresh();

        QList<QImage> shown;
        connect(dm_.get(), &TDataModule1::authorPortraitChanged, this,
                [&](const QImage& i) { shown << i; });
        s.first();
        s.next();  // B: no picture
        QVERIFY(!shown.isEmpty() && shown.last().isNull());
        s.first();  // A
        QCOMPARE(shown.last().size(), QSize(30, 20));
        s.next();  // B clears A's picture
        QVERIFY(shown.last().isNull());
        s.last();  // C: undecodable bytes are reported, the picture stays empty
        QVERIFY(shown.last().isNull());
        QCOMPARE(dialogs_->said().size(), 1);
        QCOMPARE(dialogs_->said().first().caption, QStringLiteral("Hiba történt:"));
    }

    // Answering No to the store question leaves the record in edit state.
    void noToStoreKeepsEditState() {
        store(dm_->tbl_Kat, "KAT", "x");
        QVERIFY(dm_->tbl_Kat.edit());
        dm_->tbl_Kat.field("KAT").setString("regény");
        {
            // Another workstation's transaction locks the row: the store question after the
            // short lock wait.
            auto other = db_->connect();
            Transaction tx(*other);
            other->exec("SELECT KAT FROM KAT FOR UPDATE");
            dialogs_->answerNo();
            QVERIFY(!dm_->tbl_Kat.post());
            QCOMPARE(dialogs_->questions(),
                     QStringList{"Adatok kiírása nem sikerült (másik felhasználó zárolta a "
                                 "táblát) ! Megpróbáljuk újra ?"});
        }
        QCOMPARE(dm_->tbl_Kat.state(), DatasetState::Edit);
        QCOMPARE(dm_->tbl_Kat.field("KAT").asString(), QStringLiteral("regény"));
        QVERIFY(dm_->tbl_Kat.post());
    }
};

QTEST_GUILESS_MAIN(DataModuleTest)
#include "tst_DataModule.moc"
