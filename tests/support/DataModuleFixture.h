#pragma once
// The part every window fixture shares: one test database per executable (createDatabase in
// initTestCase, dropDatabase in cleanupTestCase), emptied when a test function starts; for each
// function a fresh program folder, the fixture's scripted dialogs and a data module connected to
// the database. A fixture builds its windows on top in its own start() and ends them before
// stopDataModule().

#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <memory>

namespace polcaro::test {

template <class DialogsType = ScriptedDialogs>
class DataModuleFixture {
public:
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<DialogsType> dialogs;
    std::unique_ptr<db::TDataModule1> dm;
    std::unique_ptr<QTemporaryDir> folder;

    void createDatabase(const QString& label) { database = std::make_unique<TestDatabase>(label); }
    void dropDatabase() { database.reset(); }

protected:
    void startDataModule(const Settings& settings = workstationSettings()) {
        database->emptyTables();
        folder = std::make_unique<QTemporaryDir>();
        dialogs = std::make_unique<DialogsType>();
        dm = std::make_unique<ConnectedDataModule>(*dialogs, *database, folder->path(), settings);
    }
    // Ends the data module and its folder; false when a queued answer was left unused.
    bool stopDataModule() {
        dm.reset();
        folder.reset();
        return dialogs->allAnswersUsed();
    }
};

}  // namespace polcaro::test
