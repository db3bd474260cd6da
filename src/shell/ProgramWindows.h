#pragma once
// The windows of the feature libraries, created once as children of the main window and wired
// to its commands: master data, books, discard, statistics, lending and the browse windows. The
// start-up makes one set; tests make the same set to drive the program through its main window.

#include <memory>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::masterdata {
class MasterDataWindows;
}
namespace polcaro::books {
class BookWindows;
class MarcCommands;
class SheetImport;
class BrowseWindows;
}  // namespace polcaro::books
namespace polcaro::discard {
class DiscardWindows;
}
namespace polcaro::statistics {
class StatisticsWindows;
}
namespace polcaro::lending {
class LendingWindows;
class LendingBrowseWindows;
}  // namespace polcaro::lending

namespace polcaro::backup {
class BackupCommands;
}
namespace polcaro::charts {
class ChartWindow;
}
namespace polcaro {
class QtProgress;
}
namespace polcaro::circulation {
class CirculationWindows;
}

namespace polcaro::shell {

class TForm1;

class ProgramWindows {
public:
    // Creates every window under `main` and sets the main window's commands to show them. The
    // data module, the dialogs and the main window must outlive this set.
    ProgramWindows(db::TDataModule1& dm, Dialogs& dialogs, TForm1& main);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    masterdata::MasterDataWindows& masterData() const { return *masterData_; }
    books::BookWindows& books() const { return *books_; }
    discard::DiscardWindows& discard() const { return *discard_; }
    statistics::StatisticsWindows& statistics() const { return *statistics_; }
    lending::LendingWindows& lending() const { return *lending_; }
    books::BrowseWindows& bookBrowse() const { return *bookBrowse_; }
    books::MarcCommands& marc() const { return *marc_; }
    books::SheetImport& sheetImport() const { return *sheetImport_; }
    lending::LendingBrowseWindows& lendingBrowse() const { return *lendingBrowse_; }
    backup::BackupCommands& backup() const { return *backup_; }
    charts::ChartWindow& charts() const { return *charts_; }
    circulation::CirculationWindows& circulation() const { return *circulation_; }

private:
    // The master data windows: reference lists, company data, lexicon, and the list and the
    // browse window of every registered entity.
    void wireMasterData(TForm1& main);
    void wireDiscardAndStatistics(TForm1& main);
    // The browse, search and list windows of books and lendings, and the gallery.
    void wireBrowse(TForm1& main);

    std::unique_ptr<masterdata::MasterDataWindows> masterData_;
    std::unique_ptr<books::BookWindows> books_;
    std::unique_ptr<discard::DiscardWindows> discard_;
    std::unique_ptr<statistics::StatisticsWindows> statistics_;
    std::unique_ptr<lending::LendingWindows> lending_;
    std::unique_ptr<books::BrowseWindows> bookBrowse_;
    std::unique_ptr<books::MarcCommands> marc_;
    std::unique_ptr<books::SheetImport> sheetImport_;
    std::unique_ptr<lending::LendingBrowseWindows> lendingBrowse_;
    std::unique_ptr<QtProgress> progress_;
    std::unique_ptr<backup::BackupCommands> backup_;
    charts::ChartWindow* charts_ = nullptr;  // a child of the main window
    std::unique_ptr<circulation::CirculationWindows> circulation_;
};

}  // namespace polcaro::shell
