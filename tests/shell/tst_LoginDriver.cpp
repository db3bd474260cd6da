// The login window on an installation without QtSql's MySQL driver: the user is told that the
// driver is missing, not that the server cannot be reached.
#include "ScriptedDialogs.h"
#include "database/DataModule.h"
#include "shell/ErrorHandler.h"
#include "shell/LoginWindow.h"

#include <QLineEdit>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::shell;

// Reduces the Qt plugin path to a temporary folder holding just the SQLite driver, then tries one
// login with all five boxes filled. initTestCase() has to finish first, because the login meets
// the missing driver only once the search path is replaced.
class LoginDriverTest : public QObject {
    Q_OBJECT
    QTemporaryDir plugins_;
    QTemporaryDir folder_;

private Q_SLOTS:
    void initTestCase() {
        // Only the local store's SQLite driver stays reachable.
        const QString drivers = plugins_.filePath(QStringLiteral("sqldrivers"));
        QVERIFY(QDir().mkpath(drivers));
        for (const QString& path : QCoreApplication::libraryPaths()) {
            const QString sqlite = path + QStringLiteral("/sqldrivers/libqsqlite.so");
            if (QFile::exists(sqlite)) {
                QVERIFY(QFile::copy(sqlite, drivers + QStringLiteral("/libqsqlite.so")));
                break;
            }
        }
        // Replaces the whole list, so a folder that holds the MySQL plugin is no longer searched.
        // If no SQLite plugin was found to copy, the first check below stops the run.
        QCoreApplication::setLibraryPaths({plugins_.path()});
        QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
        QVERIFY(!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")));
    }

    void loginSaysTheDriverIsMissing() {
        test::ScriptedDialogs dialogs;
        ErrorHandler errors(dialogs);
        Settings settings;
        settings.localStoreTablePassword = QStringLiteral("tesztjel");
        db::TDataModule1 dm(dialogs, settings, folder_.path());
        TForm125 window(dm, dialogs, errors);
        window.prepare();
        window.serverEdit()->setText(QStringLiteral("127.0.0.1"));
        window.portEdit()->setText(QStringLiteral("3306"));
        window.databaseEdit()->setText(QStringLiteral("konyvtar"));
        window.userEdit()->setText(QStringLiteral("olvaso"));
        window.passwordEdit()->setText(QStringLiteral("titok"));
        // The boxes are filled and the port is a number, so the login gets as far as the driver.
        // The caption is "Hiba történt:", not the "Figyelem:" of a refused connection.
        QVERIFY(!window.login());
        QCOMPARE(dialogs.said(), (QList<test::Said>{{"Hiba történt:",
                                                     "A MySQL adatbázis-meghajtó (QMYSQL) nincs "
                                                     "telepítve vagy nem tölthető be !"}}));
    }
};

QTEST_MAIN(LoginDriverTest)
#include "tst_LoginDriver.moc"
