#include "shell/Startup.h"

#include "backup/BackupCommands.h"
#include "common/Settings.h"
#include "database/DataModule.h"
#include "database/InstalledCopy.h"
#include "database/SchemaSteps.h"
#include "shell/AboutBox.h"
#include "shell/ErrorHandler.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/Pictures.h"
#include "shell/ProgramWindows.h"
#include "shell/SplashWindow.h"
#include "shell/VisualStyle.h"
#include "ui/GuardedCommand.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDir>

namespace polcaro::shell {

void openWorkingData(db::TDataModule1& dm) {
    dm.openConfig();
    // What this version adds to the database (row identities and later tables) before the
    // datasets learn the tables' columns; a database that cannot take it is used as it is.
    db::runSchemaStepsAfterLogin(dm.UniConnection2, dm.dialogs());
    dm.openTables();
    dm.fillLists();
}

bool openDataAfterLogin(Dialogs& dialogs, ErrorHandler& errors, std::unique_ptr<TForm65>& splash,
                        const std::function<void()>& open) {
    std::exception_ptr failure;
    {
        WaitCursor wait(dialogs);
        try {
            open();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    splash.reset();
    if (!failure) return true;
    errors.report(failure);
    return false;
}

db::CopyFolders programFolders() {
    return db::copyFolders(QCoreApplication::applicationDirPath(), db::userConfigFolder());
}

db::CopyPreparation prepareProgramFolders(const db::CopyFolders& folders) {
    return db::prepareCopy(folders);
}

void rememberLogin(const QString& folder, const QString& server, const QString& port,
                   const QString& database, const QString& user) {
    const Settings settings = Settings::load(folder);
    db::LocalStore store(QStringLiteral("remember-login"),
                         QDir(folder).filePath(db::LocalStore::defaultFileName()));
    store.connect();
    store.ensureConfigTable(settings.localStoreTablePassword);
    db::LocalTable config(store, QStringLiteral("Config"), QStringLiteral("A"));
    config.setPassword(settings.localStoreTablePassword);
    config.open();
    const std::pair<const QString&, const QString&> values[] = {{kConfigServer, server},
                                                                {kConfigPort, port},
                                                                {kConfigDatabase, database},
                                                                {kConfigUser, user}};
    for (const auto& [key, value] : values)
        if (!config.writeValue(key, value))
            throw ShellError(QStringLiteral("A(z) %1 beállítás nem írható !").arg(key));
    config.close();
    store.disconnect();
}

Startup::Startup(QApplication& app)
    : app_(app), errors_(std::make_unique<ErrorHandler>(dialogs_)) {}

Startup::~Startup() = default;

int Startup::run() {
    // 1. The application with its look: Qt's Hungarian button texts, the program icon and the
    //    visual style.
    installHungarianTranslations(app_);
    app_.setWindowIcon(programIcon());
    applyVisualStyle(app_, visualStylePath());

    // 2. The folders of this copy. The program folder is the executable's folder, made the
    //    current folder (the update command starts Update from it); the local store and the
    //    settings live in the data folder. The first run makes the table password and the
    //    working seed there and says so.
    const db::CopyFolders folders = programFolders();
    QDir::setCurrent(folders.program);
    const QString folder = folders.data;
    try {
        const QString said = prepareProgramFolders(folders).message();
        if (!said.isEmpty()) dialogs_.attention(said);
    } catch (const SettingsError& e) {
        dialogs_.error(e.text());
        return 1;
    } catch (const db::DbError& e) {
        // Without a working seed the program still runs; the import offers report it missing.
        dialogs_.error(e.text());
    }

    // 3. The splash, painted at once.
    splash_ = std::make_unique<TForm65>();
    splash_->showNow();

    // 4. The data module and every window, once.
    Settings settings;
    try {
        settings = Settings::load(folder);
    } catch (const SettingsError& e) {
        splash_.reset();
        dialogs_.error(e.text());
        return 1;
    }
    dm_ = std::make_unique<db::TDataModule1>(dialogs_, settings, folder);
    main_ = std::make_unique<TForm1>(*dm_, dialogs_, *errors_);
    about_ = std::make_unique<TAboutBox>(main_.get());
    login_ = std::make_unique<TForm125>(*dm_, dialogs_, *errors_, main_.get());
    main_->setCommand(MainCommand::About, [this] { about_->exec(); });
    // The windows of the feature libraries, created once and wired to their commands.
    windows_ = std::make_unique<ProgramWindows>(*dm_, dialogs_, *main_);

    // 5. The event loop; the main window's first showing does the rest.
    ui::onCommand(main_.get(), &TForm1::firstShown, this, [this] { afterFirstShow(); });
    main_->show();
    return app_.exec();
}

void Startup::afterFirstShow() {
    splash_->raise();
    // 4.1 The login. Quitting there ends the program before any dataset is opened.
    if (login_->exec() != QDialog::Accepted) {
        splash_.reset();
        main_->endProgram();
        return;
    }
    // 4.2 - 4.6 Config, the datasets and the lists, then the splash goes.
    if (openDataAfterLogin(dialogs_, *errors_, splash_, [this] { openWorkingData(*dm_); }))
        errors_->run([this] { windows_->backup().remindAtStart(); });
    main_->activateWindow();
}

}  // namespace polcaro::shell
