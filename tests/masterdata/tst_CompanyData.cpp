// The company data window on the local store's Config table.
#include "MasterDataFixture.h"
#include "masterdata/CompanyDataWindow.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::MasterDataFixture;

// Drives the company data window through the fixture's scripted dialogs and reads the result
// straight from the Config table, past the window itself. The test framework runs init and cleanup
// around each test function, so a test starts with a fresh data module and newly created windows,
// and cleanup fails it when a queued answer is left over. Rows are compared as key=value text in
// the order of TForm66::keys().
class CompanyDataTest : public QObject {
    Q_OBJECT
    MasterDataFixture f;

    QStringList configRows() {
        // An update leaves the rowid alone, so a changed row keeps its index: CEG_CIMA stays at 1
        // after the second store.
        QSqlQuery q = f.dm->TdbDatabase1.exec("SELECT A, B FROM Config ORDER BY rowid");
        QStringList rows;
        while (q.next()) rows << q.value(0).toString() + '=' + q.value(1).toString();
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("company")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    void captionAndLabels() {
        TForm66& w = f.windows->companyData();
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("Cég adatok (kölcsönzésnél nyomtatandó) karbantartása::"));
        QStringList labels;
        for (QLabel* l : w.findChildren<QLabel*>()) labels << l->text();
        // Comparing the whole list also fails on an extra label or a different order.
        QCOMPARE(labels, (QStringList{"Név", "Cím - A", "Cím - B", "Cím - C", "Kiállítás helye"}));
        for (const QString& key : TForm66::keys()) QCOMPARE(w.field(key)->maxLength(), 300);
    }

    // A new installation opens empty; the first "Tárol" appends the five rows, later ones
    // change them in place; an empty line is stored empty; "Elvet" brings back what is stored.
    void storeAppendsOnceThenChanges() {
        TForm66& w = f.windows->companyData();
        w.show();
        for (const QString& key : TForm66::keys()) QVERIFY(w.field(key)->text().isEmpty());
        const QStringList values{"Városi Könyvtár", "Fő utca 1.", "", "9999 Falu", "Falu"};
        // Values pair with keys by index; the empty third one must still give a row, "CEG_CIMB=".
        for (int i = 0; i < 5; ++i) w.field(TForm66::keys()[i])->setText(values[i]);
        QVERIFY(w.store());
        QCOMPARE(f.dialogs->said(),
                 (QList<test::Said>{{"Figyelem:", "Adatok tárolása megtörtént !"}}));
        QCOMPARE(configRows(), (QStringList{"CEG_NEV=Városi Könyvtár", "CEG_CIMA=Fő utca 1.",
                                            "CEG_CIMB=", "CEG_CIMC=9999 Falu", "CEG_KIALLH=Falu"}));

        w.field("CEG_CIMA")->setText("Kossuth tér 2.");
        QVERIFY(w.store());
        // Appending again instead of updating would give ten rows here.
        QCOMPARE(configRows().size(), 5);
        QCOMPARE(configRows()[1], QStringLiteral("CEG_CIMA=Kossuth tér 2."));

        w.field("CEG_NEV")->setText("elírás");
        w.clearInput();
        QCOMPARE(w.field("CEG_NEV")->text(), QStringLiteral("Városi Könyvtár"));
        w.finish();
        // Typed after the window was finished, so the next showing has to reload the stored line
        // over it.
        w.field("CEG_CIMC")->setText("nem tárolt");
        w.show();
        QCOMPARE(w.field("CEG_CIMC")->text(), QStringLiteral("9999 Falu"));
        w.finish();
    }
};

QTEST_MAIN(CompanyDataTest)
#include "tst_CompanyData.moc"
