// The seed import with its session ended by the server before each of its statements in turn:
// every working table is afterwards either empty or holds its whole seed, the user is told in
// one Hungarian message that the connection broke and which table was being copied, and a new
// login imports the tables left empty, with no row twice.
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "SessionKiller.h"
#include "TestDatabase.h"
#include "database/DataModule.h"
#include "database/SeedImport.h"
#include "database/SeedSources.h"
#include "database/SeedTables.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

// The seed is written with the table password the data module reads it with.
const QString kPassword = test::workstationSettings().localStoreTablePassword;

// A seed of a few rows per table, written in statements of two rows, so that most tables take
// several statements and a session can end between two of them.
SeedSources faultSeed() {
    SeedSources s;
    for (const SeedTable& table : seedTables()) {
        SeedRows r;
        r.table = &table;
        r.columns = table.columns;
        const int rows = table.table == QLatin1String("T_Irsz") ? 7 : 3;
        for (int i = 1; i <= rows; ++i) {
            QVariantList row;
            for (const QString& c : table.columns) {
                if (table.isPhoto(c))
                    row << QVariant(QMetaType(QMetaType::QByteArray));
                else if (c == QLatin1String("IRSZ"))
                    row << QString::number(1000 + i);
                else if (c == QLatin1String("SZUL_EV") || c == QLatin1String("ELH_EV"))
                    row << QString::number(1800 + i);
                else if (c == QLatin1String("TELK") || c == QLatin1String("PENZNEM"))
                    row << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
                else
                    row << QStringLiteral("É%1").arg(i);
            }
            r.append(row);
        }
        s.tables.push_back(std::move(r));
    }
    return s;
}

}  // namespace

class SeedImportFaultsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    QTemporaryDir folder_;
    SeedSources seed_ = faultSeed();

    QString seedPath() const { return seedDatabasePath(folder_.path()); }

    int countOf(const QString& table) const {
        QSqlQuery q = db_->admin().exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table));
        q.next();
        return q.value(0).toInt();
    }
    int distinctKeysOf(const SeedTable& table) const {
        QSqlQuery q = db_->admin().exec(QStringLiteral("SELECT COUNT(DISTINCT `%1`) FROM `%2`")
                                            .arg(table.keyColumn, table.table));
        q.next();
        return q.value(0).toInt();
    }
    int seedRows(const QString& table) const { return int(seed_.find(table)->rows.size()); }

    // A data module as the login leaves it: connected to the test database.
    std::unique_ptr<TDataModule1> dataModule(test::ScriptedDialogs& dialogs) const {
        return std::make_unique<test::ConnectedDataModule>(dialogs, *db_, folder_.path());
    }
    static SeedImport import(TDataModule1& dm, Dialogs& dialogs, const QString& path) {
        SeedImport i(dm, dialogs, path);
        i.setBatchLimits(2, 1 << 20);
        return i;
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("seedfaults"));
        QVERIFY(folder_.isValid());
        seed_.write(seedPath(), kPassword);
    }
    void cleanupTestCase() { db_.reset(); }

    void sessionEndsInTheMiddle() {
        int killed = 0;
        for (int nth = 1;; ++nth) {
            db_->emptyTables();
            const QString at = QStringLiteral("killed before statement %1").arg(nth);
            test::ScriptedDialogs dialogs;
            auto dm = dataModule(dialogs);
            dialogs.answerYes(int(seedTables().size()));
            bool done = false, fired = false;
            {
                test::SessionKiller killer(*db_, dm->UniConnection2, nth);
                done = import(*dm, dialogs, seedPath()).run();
                fired = killer.fired();
            }
            QCOMPARE(dialogs.waitDepth(), 0);

            // Each table whole or empty; the tables before the broken one whole.
            int emptyTables = 0;
            QString broken;
            for (const SeedTable& t : seedTables()) {
                const int n = countOf(t.table);
                QVERIFY2(n == 0 || n == seedRows(t.table),
                         qPrintable(at + QStringLiteral(": %1 holds %2 rows").arg(t.table).arg(n)));
                if (n == 0) {
                    if (broken.isEmpty()) broken = t.label;
                    ++emptyTables;
                } else {
                    QVERIFY2(emptyTables == 0, qPrintable(at + QStringLiteral(": ") + t.table));
                }
            }
            if (done) {
                QVERIFY2(emptyTables == 0, qPrintable(at));
                QVERIFY2(dialogs.messages().isEmpty(), qPrintable(at));
            } else {
                ++killed;
                QVERIFY2(fired, qPrintable(at));
                QVERIFY2(!broken.isEmpty(), qPrintable(at));
                QCOMPARE(dialogs.messages(),
                         QStringList{QStringLiteral(
                                         "Megszakadt a kapcsolat az adatbázis-szerverrel a(z) %1 "
                                         "adattábla importálása közben ! Az adattáblába nem "
                                         "került adat: a szerver elérhetővé válása után "
                                         "jelentkezzen be újra, és az importálást ismét "
                                         "felajánljuk.")
                                         .arg(broken)});
                QCOMPARE(dialogs.said().last().caption, QStringLiteral("Hiba történt:"));

                // A new login offers exactly the empty tables and fills them.
                test::ScriptedDialogs again;
                auto dm2 = dataModule(again);
                again.answerYes(emptyTables);
                QVERIFY2(import(*dm2, again, seedPath()).run(), qPrintable(at));
                QCOMPARE(again.questions().size(), emptyTables);
                QVERIFY(again.allAnswersUsed());
            }
            for (const SeedTable& t : seedTables()) {
                QCOMPARE(countOf(t.table), seedRows(t.table));
                QCOMPARE(distinctKeysOf(t), seedRows(t.table));
            }
            if (!fired) {
                qInfo("session ended before each of %d statements, %d times mid-way", nth - 1,
                      killed);
                break;
            }
            QVERIFY(nth < 100);
        }
        QVERIFY(killed > 0);
    }
};

QTEST_GUILESS_MAIN(SeedImportFaultsTest)
#include "tst_SeedImportFaults.moc"
