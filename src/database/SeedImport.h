#pragma once
// The seed import offered inside the login command: for each seed table whose working table is
// empty, a question, and on Yes the rows copied from the seed database beside the program.

#include "common/Dialogs.h"

#include <QString>

namespace polcaro::db {

class TDataModule1;

// The seed database file in the program folder.
QString seedDatabasePath(const QString& programFolder);

class SeedImport {
public:
    SeedImport(TDataModule1& dm, Dialogs& dialogs, QString seedPath);

    // Runs the offers in order. Answers false when the login command must end (a missing seed
    // table or a wrong table password was reported); true otherwise.
    bool run();

private:
    TDataModule1& dm_;
    Dialogs& dialogs_;
    QString seedPath_;
};

}  // namespace polcaro::db
