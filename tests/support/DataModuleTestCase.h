#pragma once
// The base of a test class whose functions each work on a fresh data module: the test database
// made once (`db_`, by the class's initTestCase), emptied when a function starts; the scripted
// dialogs and a data module connected to the database in `startDataModule()` (from init()),
// ended by `stopDataModule()` (from cleanup()), which says whether every queued answer was used.

#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>

namespace polcaro::test {

class DataModuleTestCase : public QObject {
protected:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<db::TDataModule1> dm_;
    QTemporaryDir folder_;

    void startDataModule() {
        db_->emptyTables();
        dialogs_ = std::make_unique<ScriptedDialogs>();
        dm_ = std::make_unique<ConnectedDataModule>(*dialogs_, *db_, folder_.path());
    }
    bool stopDataModule() {
        dm_.reset();
        return dialogs_->allAnswersUsed();
    }
};

}  // namespace polcaro::test
