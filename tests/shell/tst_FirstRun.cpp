// A copy started for the first time in a fresh folder: it makes its table password and the
// working seed itself, and the first login then creates the database and imports the whole
// seed, the password-protected tables included. Later starts keep what the first made, a
// rebuilt seed is prepared again, and a user's existing store or settings are never locked out.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "common/PackagedCopy.h"
#include "common/Settings.h"
#include "database/Connection.h"
#include "database/DataModule.h"
#include "database/InstalledCopy.h"
#include "database/LocalStore.h"
#include "database/Schema.h"
#include "database/SeedImport.h"
#include "database/SeedTables.h"
#include "shell/ErrorHandler.h"
#include "shell/LoginWindow.h"
#include "shell/Startup.h"
#include "test_config.h"
#include "updater/handoff/StartUpdate.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::db;

namespace {

constexpr QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = fileHash(path);
    }
    return files;
}

// A program folder as an installation leaves it: the shipped seed and nothing of a user's.
QString makeProgramFolder(const QTemporaryDir& top) {
    const QString program = top.filePath(QStringLiteral("program"));
    const QString seed = shippedSeedPath(program);
    QDir().mkpath(QFileInfo(seed).absolutePath());
    if (!QFile::copy(QStringLiteral(POLCARO_SHIPPED_SEED), seed)) return {};
    return program;
}

bool opensWith(const QString& store, const QString& table, const QString& password) {
    static int instances = 0;
    LocalStore s(QStringLiteral("first-run-%1").arg(++instances), store);
    s.connect();
    try {
        s.checkPassword(table, password);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

int seedRows(const QString& store, const QString& table) {
    static int instances = 0;
    LocalStore s(QStringLiteral("first-run-rows-%1").arg(++instances), store);
    s.connect();
    QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table)));
    return q.next() ? q.value(0).toInt() : -1;
}

QString tablePassword(const QString& folder) {
    return Settings::load(folder).localStoreTablePassword;
}

int rowCount(Connection& connection, const QString& table) {
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(table)));
    return q.next() ? q.value(0).toInt() : -1;
}

// The login window ready, with the server's fields typed in as a user would.
void typeLogin(shell::TForm125& login, const ConnectionSettings& server, const QString& database,
               const QString& user, const QString& password) {
    login.prepare();
    login.serverEdit()->setText(server.server);
    login.portEdit()->setText(QString::number(server.port));
    login.databaseEdit()->setText(database);
    login.userEdit()->setText(user);
    login.passwordEdit()->setText(password);
}

}  // namespace

class FirstRunTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The copy must find no password but its own.
        qunsetenv("POLCARO_LOCALSTORE_TABLE_PASSWORD");
        QVERIFY(QFileInfo(QStringLiteral(POLCARO_SHIPPED_SEED)).isFile());
    }

    void freshFolderFirstLogin() {
        QTemporaryDir top;
        const QString program = makeProgramFolder(top);
        QVERIFY(!program.isEmpty());
        const QByteArray shipped = fileHash(shippedSeedPath(program));
        const CopyFolders folders = copyFolders(program, top.filePath("user"));
        QCOMPARE(folders.data, program);  // a folder the user may write

        const CopyPreparation first = prepareCopy(folders);
        const QString ini = QDir(program).filePath(Settings::fileName());
        QCOMPARE(first.createdSettingsFile, ini);
        QVERIFY(first.seedPrepared);
        QCOMPARE(first.seedPath, seedDatabasePath(program));
        QVERIFY(first.message().contains(QDir::toNativeSeparators(ini)));
        QVERIFY(first.message().startsWith(QStringLiteral("A program első indítása")));
        QCOMPARE(QFile::permissions(ini) & kOthers, QFile::Permissions());
        const QString password = tablePassword(program);
        QCOMPARE(password.size(), 8);
        QVERIFY(!QFileInfo::exists(top.filePath("user")));

        // The next start finds everything in place and says nothing.
        const QByteArray working = fileHash(first.seedPath);
        const CopyPreparation second = prepareCopy(folders);
        QVERIFY(second.createdSettingsFile.isEmpty());
        QVERIFY(!second.seedPrepared);
        QVERIFY(second.message().isEmpty());
        QCOMPARE(fileHash(first.seedPath), working);
        QCOMPARE(tablePassword(program), password);
        QCOMPARE(fileHash(shippedSeedPath(program)), shipped);

        // The first login: the database, its 21 tables and all eleven seed tables.
        const ConnectionSettings server = test::TestDatabase::serverSettings();
        const QString database =
            QStringLiteral("polcaro_test_fr_%1_%2")  // the box takes 30 characters
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(1000000));
        Connection admin(QStringLiteral("first-run-admin"));
        admin.setSettings(server);
        admin.connect();
        const auto drop = qScopeGuard([&] {
            admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") +
                             quoteIdentifier(database));
        });
        {
            test::ScriptedDialogs dialogs;
            shell::ErrorHandler errors(dialogs);
            TDataModule1 dm(dialogs, Settings::load(folders.data), folders.data);
            shell::TForm125 login(dm, dialogs, errors);
            typeLogin(login, server, database, server.user, server.password);
            dialogs.answerYes(1 + 21 + int(seedTables().size()));
            QVERIFY(login.login());
            QVERIFY(dialogs.allAnswersUsed());
            QCOMPARE(dialogs.messages(), QStringList{"Adatbázis létre hozva !"});

            for (const SeedTable& table : seedTables()) {
                const int expected = seedRows(first.seedPath, table.table);
                QVERIFY2(expected > 0, qPrintable(table.table));
                QCOMPARE(rowCount(dm.UniConnection2, table.table), expected);
            }
            // The login settings are remembered in the copy's own store.
            dm.openConfig();
            QCOMPARE(dm.tbl_Config.readValue(shell::kConfigDatabase).value_or(QString()), database);
            dm.closeConfig();
        }
    }

    // A copy whose program folder is not the user's: everything of the user's goes to the
    // user's folder, and the program folder stays exactly as installed.
    void userFolderKeepsTheProgramFolderUntouched() {
        QTemporaryDir top;
        const QString program = makeProgramFolder(top);
        const auto installed = snapshot(program);
        const QString user = top.filePath("home/.config/polcaro");
        // A program folder that is not there to write in leaves the user's files to the user's
        // folder (a folder without write permission does the same, for any user but root).
        QCOMPARE(copyFolders(top.filePath("missing"), user).data, user);

        const CopyPreparation done = prepareCopy({program, user});
        QCOMPARE(done.createdSettingsFile, QDir(user).filePath(Settings::fileName()));
        QCOMPARE(done.seedPath, seedDatabasePath(user));
        QVERIFY(done.seedPrepared);
        QCOMPARE(QFile::permissions(user) & kOthers, QFile::Permissions());
        QCOMPARE(snapshot(program), installed);
        const QString password = tablePassword(user);
        for (const SeedTable& table : seedTables()) {
            QVERIFY(opensWith(done.seedPath, table.table, password));
            QCOMPARE(opensWith(done.seedPath, table.table, QStringLiteral("wrong")),
                     !table.passwordProtected);
            // No password opens the protected tables of the shipped seed.
            QCOMPARE(opensWith(shippedSeedPath(program), table.table, password),
                     !table.passwordProtected);
        }
    }

    // The database user of docs/SERVER.md with only the rights Polcaro needs on its database:
    // the first login creates the database and its tables and imports the seed, and the
    // windows' work (store, change under the row's named lock, delete) goes through. Without
    // CREATE the database cannot be made.
    void leastRightsUser_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("works");
        QTest::newRow("the documented rights")
            << QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX") << true;
        QTest::newRow("without CREATE")
            << QStringLiteral("SELECT, INSERT, UPDATE, DELETE, ALTER, INDEX") << false;
    }
    void leastRightsUser() {
        QFETCH(QString, rights);
        QFETCH(bool, works);
        QTemporaryDir top;
        const QString program = makeProgramFolder(top);
        const CopyFolders folders = copyFolders(program, top.filePath("user"));
        prepareCopy(folders);

        const ConnectionSettings server = test::TestDatabase::serverSettings();
        const QString suffix = QStringLiteral("%1_%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QRandomGenerator::global()->bounded(1000000));
        const QString database = QStringLiteral("polcaro_test_lr_") + suffix;
        const QString user = QStringLiteral("polcaro_lr_") + suffix;
        const QString password = QStringLiteral("Lr-") + suffix;
        Connection admin(QStringLiteral("least-rights-admin"));
        admin.setSettings(server);
        admin.connect();
        // Both names a local client may come in as.
        const QStringList accounts{QStringLiteral("'%1'@'127.0.0.1'").arg(user),
                                   QStringLiteral("'%1'@'localhost'").arg(user)};
        const auto drop = qScopeGuard([&] {
            admin.execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") +
                             quoteIdentifier(database));
            for (const QString& account : accounts)
                admin.execDirect(QStringLiteral("DROP USER IF EXISTS ") + account);
        });
        for (const QString& account : accounts) {
            // The server takes no bound value here; the password is the test's own digits.
            admin.execDirect(
                QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(account, password));
            admin.execDirect(QStringLiteral("GRANT %1 ON %2.* TO %3")
                                 .arg(rights, quoteIdentifier(database), account));
        }

        test::ScriptedDialogs dialogs;
        shell::ErrorHandler errors(dialogs);
        TDataModule1 dm(dialogs, Settings::load(folders.data), folders.data);
        shell::TForm125 login(dm, dialogs, errors);
        typeLogin(login, server, database, user, password);
        if (!works) {
            dialogs.answerYes(1);
            QVERIFY(!login.login());
            QCOMPARE(dialogs.messages(), QStringList{"Adatbázis nem hozható létre !"});
            return;
        }
        dialogs.answerYes(1 + 21 + int(seedTables().size()));
        QVERIFY(login.login());
        QVERIFY(dialogs.allAnswersUsed());
        QCOMPARE(dialogs.messages(), QStringList{"Adatbázis létre hozva !"});
        for (const SeedTable& table : seedTables())
            QVERIFY2(rowCount(dm.UniConnection2, table.table) > 0, qPrintable(table.table));

        // A window's work on a lookup list: store, change (under the row's named lock), delete.
        TableDataset& types = dm.tbl_Tip;
        types.open();
        QVERIFY(types.append());
        types.field("TIP").setString(QStringLiteral("próbatípus"));
        QVERIFY(types.post());
        QVERIFY(types.edit());
        types.field("TIP").setString(QStringLiteral("próbatípus 2"));
        QVERIFY(types.post());
        dialogs.answerYes(1);
        QVERIFY(types.remove());
        QVERIFY(dialogs.allAnswersUsed());
        QSqlQuery left =
            dm.UniConnection2.exec(QStringLiteral("SELECT COUNT(*) FROM TIP WHERE TIP LIKE ?"),
                                   {QStringLiteral("próbatípus%")});
        QVERIFY(left.next());
        QCOMPARE(left.value(0).toInt(), 0);
        types.close();
    }

    // A copy the package installed keeps its user's files in the user's folder even when the
    // user may write its program folder (root, as the tests run), and never updates itself;
    // the same folder without the package's marker is the user's own copy.
    void packagedCopy_data() {
        QTest::addColumn<bool>("packaged");
        QTest::newRow("installed by the package") << true;
        QTest::newRow("a copy of the user's own") << false;
    }
    void packagedCopy() {
        QFETCH(bool, packaged);
        QTemporaryDir top;
        const QString program = makeProgramFolder(top);
        if (packaged) {
            QFile marker(QDir(program).filePath(kPackagedMarkerFile));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFileInfo(program).isWritable());
        const auto installed = snapshot(program);
        const QString user = top.filePath("home/.config/polcaro");

        const CopyFolders folders = copyFolders(program, user);
        QCOMPARE(folders.data, packaged ? user : program);
        const CopyPreparation done = prepareCopy(folders);
        QCOMPARE(done.createdSettingsFile, QDir(folders.data).filePath(Settings::fileName()));
        QCOMPARE(done.seedPath, seedDatabasePath(folders.data));
        QVERIFY(done.seedPrepared);
        shell::rememberLogin(folders.data, "db.example", "3306", "polcaro", "library");
        QVERIFY(QFile::exists(QDir(folders.data).filePath(LocalStore::defaultFileName())));

        QString error;
        const bool started = startUpdate(program, &error);
        if (packaged) {
            QVERIFY(!started);
            QCOMPARE(error,
                     QStringLiteral("Ezt a példányt a rendszer csomagkezelője telepítette (polcaro "
                                    "Debian csomag), ezért nem frissíti önmagát. Új változatot a "
                                    "csomag frissítésével kaphat (apt install "
                                    "./polcaro_<verzió>.deb, rendszergazdaként) !"));
            // Nothing of the user's and no hand-off file beside the package's files.
            QCOMPARE(snapshot(program), installed);
        } else {
            // The hand-off file is written (Update itself is missing from this folder).
            QVERIFY(started);
            QVERIFY(QFile::exists(QDir(program).filePath(kHandoffFileName)));
            QVERIFY(!QFile::exists(user));
        }
    }

    // The working seed is made again only from a rebuilt seed, never otherwise.
    void rebuiltSeedIsPreparedAgain() {
        QTemporaryDir top;
        const QString program = makeProgramFolder(top);
        const CopyPreparation first = prepareCopy({program, program});
        const int settlements = seedRows(first.seedPath, QStringLiteral("T_Irsz"));

        {
            LocalStore shipped(QStringLiteral("first-run-rebuild"), shippedSeedPath(program));
            shipped.connect();
            shipped.exec(
                QStringLiteral("INSERT INTO T_Irsz (IRSZ, TELEP, TELK) VALUES "
                               "('9999', 'Újtelep', '')"));
        }
        const CopyPreparation again = prepareCopy({program, program});
        QVERIFY(again.seedPrepared);
        QVERIFY(again.message().isEmpty());  // no first run: nothing to tell
        QCOMPARE(seedRows(again.seedPath, QStringLiteral("T_Irsz")), settlements + 1);
        QVERIFY(opensWith(again.seedPath, QStringLiteral("Szerzo"), tablePassword(program)));
    }

    // A store whose Config exists keeps its password: no new one is made (it would lock the
    // store out), and nothing is said.
    void existingStoreIsNotLockedOut() {
        QTemporaryDir top;
        const QString program = makeProgramFolder(top);
        {
            LocalStore store(QStringLiteral("first-run-store"),
                             QDir(program).filePath(LocalStore::defaultFileName()));
            store.connect();
            store.ensureConfigTable(QStringLiteral("earlier1"));
        }
        const CopyPreparation done = prepareCopy({program, program});
        QVERIFY(done.createdSettingsFile.isEmpty());
        QVERIFY(!done.seedPrepared);
        QVERIFY(done.message().isEmpty());
        QVERIFY(!QFileInfo::exists(QDir(program).filePath(Settings::fileName())));
    }

    // A settings file without a password gets one and becomes owner-only; its other settings
    // stay.
    void settingsFileGainsThePassword() {
        QTemporaryDir top;
        const QString program = makeProgramFolder(top);
        const QString ini = QDir(program).filePath(Settings::fileName());
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[updater]\nftp_host=ftp.example\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

        const CopyPreparation done = prepareCopy({program, program});
        QCOMPARE(done.createdSettingsFile, ini);
        QCOMPARE(QFile::permissions(ini) & kOthers, QFile::Permissions());
        const Settings settings = Settings::load(program);
        QCOMPARE(settings.ftpHost, QStringLiteral("ftp.example"));
        QCOMPARE(settings.localStoreTablePassword.size(), 8);
    }
};

QTEST_MAIN(FirstRunTest)
#include "tst_FirstRun.moc"
