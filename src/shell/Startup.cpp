#include "shell/Startup.h"

#include "books/BookBrowseWindows.h"
#include "books/BookWindows.h"
#include "common/Settings.h"
#include "database/DataModule.h"
#include "database/InstalledCopy.h"
#include "discard/DiscardWindows.h"
#include "lending/LendingBrowseWindows.h"
#include "lending/LendingWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/AboutBox.h"
#include "shell/ErrorHandler.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/Pictures.h"
#include "shell/SplashWindow.h"
#include "shell/VisualStyle.h"
#include "ui/GuardedCommand.h"
#include "statistics/StatisticsWindows.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDir>

namespace polcaro::shell {

void openWorkingData(db::TDataModule1& dm) {
    dm.openConfig();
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
    masterData_ = std::make_unique<masterdata::MasterDataWindows>(*dm_, dialogs_, main_.get());
    wireMasterData();
    books_ = std::make_unique<books::BookWindows>(*dm_, dialogs_, main_.get());
    wireBooks();
    discard_ = std::make_unique<discard::DiscardWindows>(*dm_, dialogs_, main_.get());
    statistics_ = std::make_unique<statistics::StatisticsWindows>(*dm_, dialogs_, main_.get());
    wireDiscardAndStatistics();
    lending_ = std::make_unique<lending::LendingWindows>(*dm_, dialogs_, main_.get());
    wireLending();
    bookBrowse_ = std::make_unique<books::BrowseWindows>(*dm_, dialogs_, main_.get());
    lendingBrowse_ = std::make_unique<lending::LendingBrowseWindows>(*dm_, dialogs_, main_.get());
    wireBrowse();

    // 5. The event loop; the main window's first showing does the rest.
    ui::onCommand(main_.get(), &TForm1::firstShown, this, [this] { afterFirstShow(); });
    main_->show();
    return app_.exec();
}

void Startup::wireMasterData() {
    using masterdata::MasterDataWindows;
    const std::pair<MainCommand, void (MasterDataWindows::*)()> commands[] = {
        {MainCommand::Types, &MasterDataWindows::showTypes},
        {MainCommand::Categories, &MasterDataWindows::showCategories},
        {MainCommand::Currencies, &MasterDataWindows::showCurrencies},
        {MainCommand::Settlements, &MasterDataWindows::showSettlements},
        {MainCommand::Authors, &MasterDataWindows::showAuthors},
        {MainCommand::Publishers, &MasterDataWindows::showPublishers},
        {MainCommand::PrintingHouses, &MasterDataWindows::showPrintingHouses},
        {MainCommand::Suppliers, &MasterDataWindows::showSuppliers},
        {MainCommand::CompanyData, &MasterDataWindows::showCompanyData},
        {MainCommand::Persons, &MasterDataWindows::showPersons},
        {MainCommand::Lexicon, &MasterDataWindows::showLexicon},
    };
    for (const auto& [command, show] : commands)
        main_->setCommand(command, [this, show = show] { (masterData_.get()->*show)(); });
}

void Startup::wireBooks() {
    main_->setCommand(MainCommand::BookList, [this] { books_->showBookList(); });
}

void Startup::wireDiscardAndStatistics() {
    // The table guards of these commands sit in front of them in the main window.
    main_->setCommand(MainCommand::Discard, [this] { discard_->showDiscard(); });
    main_->setCommand(MainCommand::DiscardLog, [this] { discard_->showDiscardLog(); });
    using statistics::StatisticsWindows;
    const std::pair<MainCommand, void (StatisticsWindows::*)()> commands[] = {
        {MainCommand::AuthorStatistics, &StatisticsWindows::showAuthorStatistics},
        {MainCommand::PersonStatistics, &StatisticsWindows::showPersonStatistics},
        {MainCommand::BookStatistics, &StatisticsWindows::showBookStatistics},
        {MainCommand::LendingStatistics, &StatisticsWindows::showLendingStatistics},
    };
    for (const auto& [command, show] : commands)
        main_->setCommand(command, [this, show = show] { (statistics_.get()->*show)(); });
}

void Startup::wireLending() {
    main_->setCommand(MainCommand::LendingList, [this] { lending_->showLendingList(); });
}

void Startup::wireBrowse() {
    using masterdata::MasterDataWindows;
    const std::pair<MainCommand, void (MasterDataWindows::*)()> entities[] = {
        {MainCommand::AuthorBrowse, &MasterDataWindows::showAuthorBrowse},
        {MainCommand::PublisherBrowse, &MasterDataWindows::showPublisherBrowse},
        {MainCommand::PrintingHouseBrowse, &MasterDataWindows::showPrintingHouseBrowse},
        {MainCommand::SupplierBrowse, &MasterDataWindows::showSupplierBrowse},
        {MainCommand::PersonBrowse, &MasterDataWindows::showPersonBrowse},
    };
    for (const auto& [command, show] : entities)
        main_->setCommand(command, [this, show = show] { (masterData_.get()->*show)(); });
    main_->setCommand(MainCommand::BookBrowse, [this] { bookBrowse_->showBookBrowse(); });
    main_->setCommand(MainCommand::PhotoGallery, [this] { bookBrowse_->showGallery(); });
    main_->setCommand(MainCommand::LendingBrowse, [this] { lendingBrowse_->showLendingBrowse(); });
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
    openDataAfterLogin(dialogs_, *errors_, splash_, [this] { openWorkingData(*dm_); });
    main_->activateWindow();
}

}  // namespace polcaro::shell
