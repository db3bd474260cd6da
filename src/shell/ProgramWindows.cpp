/*
 * Builds the program's feature windows in one constructor and hooks each to the main window
 * through `setCommand`. A command is a lambda that captures `this` and follows the member pointer
 * only when it runs, so the set must stay alive and in place for as long as the main window can
 * still run commands. The feature objects get the same data module, and the dialogs and the main
 * window are shared in the same way, except that backup takes a progress object instead of the
 * main window. Restoring a backup into the working database feeds back into the data module, which
 * reloads its tables and lists.
 */
#include "shell/ProgramWindows.h"

#include "backup/BackupCommands.h"
#include "books/BookBrowseWindows.h"
#include "books/BookWindows.h"
#include "charts/ChartWindow.h"
#include "database/DataModule.h"
#include "books/MarcCommands.h"
#include "books/import/SheetImport.h"
#include "circulation/CirculationWindows.h"
#include "discard/DiscardWindows.h"
#include "lending/LendingBrowseWindows.h"
#include "lending/LendingWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/MainWindow.h"
#include "statistics/StatisticsWindows.h"
#include "ui/QtProgress.h"

namespace polcaro::shell {

ProgramWindows::ProgramWindows(db::TDataModule1& dm, Dialogs& dialogs, TForm1& main) {
    masterData_ = std::make_unique<masterdata::MasterDataWindows>(dm, dialogs, &main);
    wireMasterData(main);
    books_ = std::make_unique<books::BookWindows>(dm, dialogs, &main);
    main.setCommand(MainCommand::BookList, [this] { books_->showBookList(); });
    marc_ = std::make_unique<books::MarcCommands>(dm, dialogs, &main);
    main.setCommand(MainCommand::MarcImport, [this] { marc_->importBooks(); });
    main.setCommand(MainCommand::MarcExport, [this] { marc_->exportBooks(); });
    sheetImport_ = std::make_unique<books::SheetImport>(dm, dialogs, &main);
    main.setCommand(MainCommand::SheetImport, [this] { sheetImport_->run(); });
    discard_ = std::make_unique<discard::DiscardWindows>(dm, dialogs, &main);
    statistics_ = std::make_unique<statistics::StatisticsWindows>(dm, dialogs, &main);
    wireDiscardAndStatistics(main);
    lending_ = std::make_unique<lending::LendingWindows>(dm, dialogs, &main);
    main.setCommand(MainCommand::LendingList, [this] { lending_->showLendingList(); });
    bookBrowse_ = std::make_unique<books::BrowseWindows>(dm, dialogs, &main);
    lendingBrowse_ = std::make_unique<lending::LendingBrowseWindows>(dm, dialogs, &main);
    wireBrowse(main);
    // Made before `backup_`, which takes a reference to it. The header declares the two in the
    // same order, so on destruction `backup_` goes first and the reference stays valid until then.
    progress_ = std::make_unique<QtProgress>(&main);
    backup_ = std::make_unique<backup::BackupCommands>(dm, dialogs, *progress_);
    // A restore into the working database replaced its tables: read them again.
    backup_->setAfterWorkingDatabaseRestored([&dm] {
        // Close, open, fill, in that order: the open datasets belong to the replaced tables, and
        // the lists are filled last, as in `openWorkingData`. `dm` is captured by reference, which
        // holds because the data module outlives this set.
        dm.closeTables();
        dm.openTables();
        dm.fillLists();
    });
    main.setCommand(MainCommand::Backup, [this] { backup_->backup(); });
    main.setCommand(MainCommand::Restore, [this] { backup_->restore(); });
    // A plain pointer, because the main window as Qt parent deletes this window; the set's
    // destructor leaves it alone.
    charts_ = new charts::ChartWindow(dm, dialogs, &main);
    main.setCommand(MainCommand::Charts, [this] { charts_->showModal(); });
    circulation_ = std::make_unique<circulation::CirculationWindows>(dm, dialogs, &main);
    main.setCommand(MainCommand::CirculationSettings, [this] { circulation_->showSettings(); });
    main.setCommand(MainCommand::OverdueLendings, [this] { circulation_->showOverdue(); });
    main.setCommand(MainCommand::BookLabels, [this] { circulation_->showLabels(); });
}

// Defined here and not in the header, where the feature classes are only declared: `unique_ptr`
// needs the complete types to delete them.
ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::wireMasterData(TForm1& main) {
    using masterdata::MasterDataWindows;
    // Pairs a command with the member function that shows its window; a further reference list
    // without arguments needs only a row here.
    const std::pair<MainCommand, void (MasterDataWindows::*)()> commands[] = {
        {MainCommand::Types, &MasterDataWindows::showTypes},
        {MainCommand::Categories, &MasterDataWindows::showCategories},
        {MainCommand::Currencies, &MasterDataWindows::showCurrencies},
        {MainCommand::Settlements, &MasterDataWindows::showSettlements},
        {MainCommand::CompanyData, &MasterDataWindows::showCompanyData},
        {MainCommand::Lexicon, &MasterDataWindows::showLexicon},
    };
    // `show = show` copies the member pointer into the lambda: a structured binding cannot be
    // captured by plain name in C++17, and the array is gone once this method returns.
    for (const auto& [command, show] : commands)
        main.setCommand(command, [this, show = show] { (masterData_.get()->*show)(); });
    // Every registered entity's list and browse window.
    for (size_t e = 0; e < masterdata::registeredEntities().size(); ++e) {
        // The lambda keeps the index, not the entity, so the order of `registeredEntities()` must
        // not change after wiring; otherwise a command would open another entity's window.
        main.setCommand(entityListCommand(e), [this, e] { masterData_->showEntityList(e); });
        main.setCommand(entityBrowseCommand(e), [this, e] { masterData_->showEntityBrowse(e); });
    }
}

void ProgramWindows::wireDiscardAndStatistics(TForm1& main) {
    // The table guards of these commands sit in front of them in the main window.
    main.setCommand(MainCommand::Discard, [this] { discard_->showDiscard(); });
    main.setCommand(MainCommand::DiscardLog, [this] { discard_->showDiscardLog(); });
    using statistics::StatisticsWindows;
    // The same table scheme as in `wireMasterData`, here with member functions of
    // `StatisticsWindows`.
    const std::pair<MainCommand, void (StatisticsWindows::*)()> commands[] = {
        {MainCommand::AuthorStatistics, &StatisticsWindows::showAuthorStatistics},
        {MainCommand::PersonStatistics, &StatisticsWindows::showPersonStatistics},
        {MainCommand::BookStatistics, &StatisticsWindows::showBookStatistics},
        {MainCommand::LendingStatistics, &StatisticsWindows::showLendingStatistics},
    };
    for (const auto& [command, show] : commands)
        main.setCommand(command, [this, show = show] { (statistics_.get()->*show)(); });
}

void ProgramWindows::wireBrowse(TForm1& main) {
    // The book browse and the gallery share one `BrowseWindows` object; lendings have their own.
    main.setCommand(MainCommand::BookBrowse, [this] { bookBrowse_->showBookBrowse(); });
    main.setCommand(MainCommand::PhotoGallery, [this] { bookBrowse_->showGallery(); });
    main.setCommand(MainCommand::LendingBrowse, [this] { lendingBrowse_->showLendingBrowse(); });
}

}  // namespace polcaro::shell
