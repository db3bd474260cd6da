#pragma once
// The main window's "Mentés" and "Visszatöltés" commands and the start-up reminder, without a
// window of their own: the file choice, the questions and the messages go through Dialogs, the
// progress bar through Progress.

#include <functional>

namespace polcaro {
class Dialogs;
class Progress;
}  // namespace polcaro
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::backup {

class BackupCommands {
public:
    BackupCommands(db::TDataModule1& dm, Dialogs& dialogs, Progress& progress);

    // "Mentés": asks for the file, writes the backup of the working database, checks it and
    // records it in the database's backup log.
    void backup();
    // "Visszatöltés": asks for the file and the target database, asks twice before replacing a
    // database that holds data, and restores.
    void restore();
    // Tells when the last backup is older than the setting's number of days.
    void remindAtStart();

    // Runs after a restore replaced the working database's tables (the program re-reads them).
    void setAfterWorkingDatabaseRestored(std::function<void()> action) {
        afterRestore_ = std::move(action);
    }

private:
    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    Progress& progress_;
    std::function<void()> afterRestore_;
};

}  // namespace polcaro::backup
