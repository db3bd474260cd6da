#include "shell/Startup.h"

#include "books/BookBrowseWindows.h"
#include "common/Settings.h"
#include "database/DataModule.h"
#include "lending/LendingBrowseWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/AboutBox.h"
#include "shell/ErrorHandler.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/Pictures.h"
#include "shell/SplashWindow.h"
#include "shell/VisualStyle.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QDir>

namespace polcaro::shell {

void openWorkingData(db::TDataModule1& dm) {
    dm.openConfig();
    dm.openTables();
    dm.fillLists();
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

    // 2. The splash, painted at once.
    splash_ = std::make_unique<TForm65>();
    splash_->showNow();

    // 3. The data module and every window, once. The program folder is the current folder.
    const QString folder = QDir::currentPath();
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
    bookBrowse_ = std::make_unique<books::BrowseWindows>(*dm_, dialogs_, main_.get());
    lendingBrowse_ = std::make_unique<lending::LendingBrowseWindows>(*dm_, dialogs_, main_.get());
    wireBrowse();

    // 4. The event loop; the main window's first showing does the rest.
    connect(main_.get(), &TForm1::firstShown, this, &Startup::afterFirstShow);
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
    {
        // 4.2 - 4.5 Config, the datasets and the lists. An error is shown and the steps after
        // it do not run; the splash goes and the cursor returns to normal either way.
        WaitCursor wait(dialogs_);
        errors_->run([this] { openWorkingData(*dm_); });
    }
    // 4.6
    splash_.reset();
    main_->activateWindow();
}

}  // namespace polcaro::shell
