// The login window: the checks in their order, remembering the settings (before the
// connection is tried, never the password), a failed and a repeated login, and quitting.
#include "Screenshot.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/DataModule.h"
#include "shell/ErrorHandler.h"
#include "shell/LoginWindow.h"
#include "shell/Startup.h"
#include "shell/VisualStyle.h"
#include "test_config.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::shell;

namespace {

const QString kTablePassword = QStringLiteral("tesztjel");

}  // namespace

class LoginTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<ErrorHandler> errors_;
    std::unique_ptr<db::TDataModule1> dm_;
    std::unique_ptr<TForm125> window_;

    void fill(const QString& server, const QString& port, const QString& database,
              const QString& user, const QString& password) {
        window_->serverEdit()->setText(server);
        window_->portEdit()->setText(port);
        window_->databaseEdit()->setText(database);
        window_->userEdit()->setText(user);
        window_->passwordEdit()->setText(password);
    }
    // Every box right for the test database.
    void fillRight() {
        const db::ConnectionSettings s = db_->settings();
        fill(s.server, QString::number(s.port), s.database, s.user, s.password);
    }
    QMap<QString, QString> config() {
        QMap<QString, QString> values;
        dm_->openConfig();
        for (const QString& key : {kConfigServer, kConfigPort, kConfigDatabase, kConfigUser})
            if (const auto v = dm_->tbl_Config.readValue(key)) values[key] = *v;
        dm_->closeConfig();
        return values;
    }

private Q_SLOTS:
    void initTestCase() {
        // A short label: the database box takes 30 characters.
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("lg"));
        // Every table the seed import looks at has a row, so a login asks nothing after the
        // connection.
        const std::pair<const char*, const char*> seeded[] = {{"T_Irsz", "TELEP"},
                                                              {"Szerzo", "NEV"},
                                                              {"Kiado", "NEV"},
                                                              {"tbl_Data", "CIMSZO"},
                                                              {"PENZNEM", "PENZNEM"},
                                                              {"K_Beszmodja", "BESZMODJA"},
                                                              {"K_Formatum", "FORMATUM"},
                                                              {"K_Kotes", "KOTES"},
                                                              {"K_Nyelv", "NYELV"},
                                                              {"KAT", "KAT"},
                                                              {"TIP", "TIP"}};
        for (const auto& [table, column] : seeded)
            db_->admin().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                                  .arg(QLatin1String(table), QLatin1String(column)),
                              {QStringLiteral("x")});
    }
    void cleanupTestCase() { db_.reset(); }
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        // The settings file of the program folder, for rememberLogin().
        QFile ini(QDir(folder_->path()).filePath(Settings::fileName()));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ini.write("[localstore]\ntable_password=" + kTablePassword.toUtf8() + "\n");
        ini.close();
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        errors_ = std::make_unique<ErrorHandler>(*dialogs_);
        Settings settings;
        settings.lockWaitSeconds = 1;
        settings.localStoreTablePassword = kTablePassword;
        dm_ = std::make_unique<db::TDataModule1>(*dialogs_, settings, folder_->path());
        window_ = std::make_unique<TForm125>(*dm_, *dialogs_, *errors_);
        window_->prepare();
    }
    void cleanup() {
        window_.reset();
        dm_.reset();
        QVERIFY(dialogs_->allAnswersUsed());
    }

    // The first empty box, in the order server, port, database, user, password, stops the
    // command with its message; nothing is remembered and nothing connects.
    void emptyBoxes_data() {
        QTest::addColumn<QStringList>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("server") << QStringList{"server"} << "Szerver azonosító nincs megadva !";
        QTest::newRow("port") << QStringList{"port"} << "Port azonosító nincs megadva !";
        QTest::newRow("database") << QStringList{"database"} << "Adatbázis név nincs megadva !";
        QTest::newRow("user") << QStringList{"user"} << "Felhasználó név nincs megadva !";
        QTest::newRow("password") << QStringList{"password"} << "Jelszó nincs megadva !";
        QTest::newRow("port and password")
            << QStringList{"password", "port"} << "Port azonosító nincs megadva !";
        QTest::newRow("all") << QStringList{"server", "port", "database", "user", "password"}
                             << "Szerver azonosító nincs megadva !";
    }
    void emptyBoxes() {
        QFETCH(QStringList, empty);
        QFETCH(QString, message);
        fillRight();
        const std::pair<const char*, QLineEdit*> boxes[] = {{"server", window_->serverEdit()},
                                                            {"port", window_->portEdit()},
                                                            {"database", window_->databaseEdit()},
                                                            {"user", window_->userEdit()},
                                                            {"password", window_->passwordEdit()}};
        for (const auto& [name, box] : boxes)
            if (empty.contains(QLatin1String(name))) box->clear();
        window_->loginButton()->click();
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{"Figyelem:", message}}));
        QVERIFY(window_->result() != QDialog::Accepted);
        QVERIFY(config().isEmpty());
        QVERIFY(!dm_->UniConnection2.isConnected());
    }

    // A blank is text: the checks pass and the login goes on to the connection, which fails
    // for a user name of one blank. What was typed is remembered anyway.
    void blankCountsAsText() {
        const db::ConnectionSettings s = db_->settings();
        fill(s.server, QString::number(s.port), QStringLiteral(" "), QStringLiteral(" "),
             QStringLiteral(" "));
        QVERIFY(!window_->login());
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Figyelem:", "Nem lehet kapcsolódni a szerverhez !"}}));
        QCOMPARE(config().value(kConfigUser), QStringLiteral(" "));
        QCOMPARE(config().value(kConfigDatabase), QStringLiteral(" "));
        QCOMPARE(dialogs_->waitDepth(), 0);
    }

    // A wrong password: the settings without the password are remembered, the failure is
    // shown, and a second try with the right password goes through without a restart.
    void wrongPasswordThenRight() {
        fillRight();
        const QString right = window_->passwordEdit()->text();
        window_->passwordEdit()->setText(right + QStringLiteral("-rossz"));
        window_->loginButton()->click();
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Figyelem:", "Nem lehet kapcsolódni a szerverhez !"}}));
        QVERIFY(window_->result() != QDialog::Accepted);
        const db::ConnectionSettings s = db_->settings();
        const QMap<QString, QString> remembered{{kConfigServer, s.server},
                                                {kConfigPort, QString::number(s.port)},
                                                {kConfigDatabase, s.database},
                                                {kConfigUser, s.user}};
        QCOMPARE(config(), remembered);
        // The password is nowhere in the local store.
        QFile store(dm_->TdbDatabase1.path());
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY(!store.readAll().contains(right.toUtf8()));

        dialogs_->clear();
        window_->passwordEdit()->setText(right);
        window_->loginButton()->click();
        QVERIFY(dialogs_->said().isEmpty());
        QCOMPARE(window_->result(), int(QDialog::Accepted));
        QVERIFY(dm_->UniConnection2.isConnected());
        QCOMPARE(dm_->UniConnection2.settings().database, s.database);
        QCOMPARE(config(), remembered);
    }

    // Settings that require an encrypted connection refuse the test server, which offers none,
    // and the message says why under the login's own.
    void encryptionRequiredBySettings() {
        QVERIFY2(db_->admin().tlsCipher().isEmpty(),
                 "the test server offers TLS: this test needs one without it");
        window_.reset();
        dm_.reset();
        Settings settings;
        settings.localStoreTablePassword = kTablePassword;
        settings.databaseTls = QStringLiteral("required");
        dm_ = std::make_unique<db::TDataModule1>(*dialogs_, settings, folder_->path());
        window_ = std::make_unique<TForm125>(*dm_, *dialogs_, *errors_);
        window_->prepare();
        fillRight();
        window_->loginButton()->click();
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{
                     {"Figyelem:",
                      "Nem lehet kapcsolódni a szerverhez !\n\nA szerver nem ad titkosított (TLS) "
                      "kapcsolatot, a beállítások pedig titkosított kapcsolatot írnak elő ! A "
                      "kapcsolat nem jött létre."}}));
        QVERIFY(window_->result() != QDialog::Accepted);
        QVERIFY(!dm_->UniConnection2.isConnected());
    }

    // Showing the window fills the boxes from Config and ticks the box; with the box cleared a
    // successful login leaves Config as it was.
    void untickedBoxLeavesConfig() {
        rememberLogin(folder_->path(), QStringLiteral("regi-szerver"), QStringLiteral("1234"),
                      QStringLiteral("regi_db"), QStringLiteral("regi_felh"));
        window_->passwordEdit()->setText(QStringLiteral("marad?"));
        window_->rememberBox()->setChecked(false);
        window_->prepare();
        QCOMPARE(window_->serverEdit()->text(), QStringLiteral("regi-szerver"));
        QCOMPARE(window_->portEdit()->text(), QStringLiteral("1234"));
        QCOMPARE(window_->databaseEdit()->text(), QStringLiteral("regi_db"));
        QCOMPARE(window_->userEdit()->text(), QStringLiteral("regi_felh"));
        QVERIFY(window_->passwordEdit()->text().isEmpty());
        QVERIFY(window_->rememberBox()->isChecked());

        const QMap<QString, QString> before = config();
        fillRight();
        window_->rememberBox()->setChecked(false);
        QVERIFY(window_->login());
        QCOMPARE(config(), before);
    }

    // A port that is not a whole number is reported through the error handler before anything
    // is remembered or connected.
    void nonNumericPort() {
        fillRight();
        window_->portEdit()->setText(QStringLiteral("33o6"));
        window_->loginButton()->click();
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Hiba történt:", "'33o6' nem érvényes egész szám !"}}));
        QVERIFY(window_->result() != QDialog::Accepted);
        QVERIFY(config().isEmpty());
        QVERIFY(!dm_->UniConnection2.isConnected());
    }

    // "Befejezés" closes the window as refused, without a message; Escape and the window's
    // close do nothing.
    void quitAndNothingElse() {
        window_->show();
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QVERIFY(window_->isVisible());
        QVERIFY(!window_->close());
        QVERIFY(window_->isVisible());
        window_->quitButton()->click();
        QVERIFY(!window_->isVisible());
        QCOMPARE(window_->result(), int(QDialog::Rejected));
        QVERIFY(dialogs_->said().isEmpty());
    }

    // The focus starts in the first box left empty by the remembered settings: the password
    // box when all four are remembered.
    void focusStartsInFirstEmptyBox_data() {
        QTest::addColumn<QStringList>("remembered");
        QTest::addColumn<QString>("focused");
        QTest::newRow("nothing") << QStringList{} << "editServer";
        QTest::newRow("all four") << QStringList{"szerver", "3306", "konyvtar", "olvaso"}
                                  << "editPassword";
        QTest::newRow("no user") << QStringList{"szerver", "3306", "konyvtar", ""} << "editUser";
    }
    void focusStartsInFirstEmptyBox() {
        QFETCH(QStringList, remembered);
        QFETCH(QString, focused);
        if (!remembered.isEmpty())
            rememberLogin(folder_->path(), remembered[0], remembered[1], remembered[2],
                          remembered[3]);
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        if (remembered.size() == 4 && !remembered[3].isEmpty()) {
            test::useProgramStyleForScreenshots();
            window_->rememberBox()->setChecked(false);
            test::screenshot(*window_, "login-box-cleared");
            qApp->setStyleSheet(QString());
        }
        window_->quit();
    }

    // Enter in a box moves to the next one.
    void enterMovesFocus() {
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        window_->serverEdit()->setFocus();
        QTest::keyClick(window_->serverEdit(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), window_->portEdit());
        window_->passwordEdit()->setFocus();
        QTest::keyClick(window_->passwordEdit(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), window_->rememberBox());
        QVERIFY(dialogs_->said().isEmpty());
        window_->quit();
    }

    // The password box shows every character as "*".
    void passwordShownAsStars() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        QVERIFY(applyVisualStyle(*app, QStringLiteral(POLCARO_STYLE_SHEET)));
        const auto plain = qScopeGuard([app] { app->setStyleSheet(QString()); });
        window_ = std::make_unique<TForm125>(*dm_, *dialogs_, *errors_);
        window_->show();
        window_->passwordEdit()->setText(QStringLiteral("titok"));
        QCOMPARE(window_->passwordEdit()->displayText(), QStringLiteral("*****"));
        window_->quit();
    }
};

int runLoginTests(int argc, char** argv) {
    LoginTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Login.moc"
