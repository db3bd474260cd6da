// A program installed without QtSql's MySQL driver: the connection says that the driver is
// missing instead of blaming the server.
#include "ScriptedDialogs.h"
#include "database/DataModule.h"
#include "database/DatabaseCreation.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

class DriverMissingTest : public QObject {
    Q_OBJECT
    QTemporaryDir plugins_;
    QTemporaryDir folder_;

private Q_SLOTS:
    void initTestCase() {
        // No plugin folder holds a SQL driver any more.
        QCoreApplication::setLibraryPaths({plugins_.path()});
        QVERIFY(!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")));
    }

    void connectSaysTheDriverIsMissing() {
        Connection c(QStringLiteral("no-driver"));
        try {
            c.connect();
            QFAIL("connected without a driver");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::DriverMissing);
            QCOMPARE(e.text(), QStringLiteral("A MySQL adatbázis-meghajtó (QMYSQL) nincs "
                                              "telepítve vagy nem tölthető be !"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec(QStringLiteral("SELECT 1")));
    }

    void databaseStepSaysTheDriverIsMissing() {
        test::ScriptedDialogs dialogs;
        TDataModule1 dm(dialogs, Settings(), folder_.path());
        ConnectionSettings login;
        login.server = QStringLiteral("127.0.0.1");
        login.database = QStringLiteral("x");
        // The existence check cannot even be asked.
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseCreation(dm, dialogs).run(login));
    }
};

QTEST_GUILESS_MAIN(DriverMissingTest)
#include "tst_DriverMissing.moc"
