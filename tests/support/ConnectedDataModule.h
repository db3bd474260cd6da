#pragma once
// A data module as the login leaves it: built on the test's dialogs and program folder, its
// working connection open on a test database (or on other connection settings: a relay, a server
// with no database chosen). Nothing is opened beyond the connection; each test opens the tables
// or the local store it needs, as the program's start-up would.

#include "TestDatabase.h"
#include "common/Settings.h"
#include "database/DataModule.h"

namespace polcaro::test {

// The settings of a test workstation: a one-second lock wait, so a test of a row held elsewhere
// does not wait the default three, and the table password the tests' local stores are made with.
Settings workstationSettings();

class ConnectedDataModule : public db::TDataModule1 {
public:
    ConnectedDataModule(Dialogs& dialogs, const TestDatabase& database, const QString& folder,
                        const Settings& settings = workstationSettings());
    ConnectedDataModule(Dialogs& dialogs, const db::ConnectionSettings& connection,
                        const QString& folder, const Settings& settings = workstationSettings());
};

}  // namespace polcaro::test
