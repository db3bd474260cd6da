/*
 * Connects the data module while it is being constructed, so a test gets it ready for queries. The
 * constructor taking a test database only forwards its settings to the other one, where the
 * settings must be in place before connect() uses them.
 */
#include "ConnectedDataModule.h"

namespace polcaro::test {

Settings workstationSettings() {
    Settings settings;
    settings.lockWaitSeconds = 1;
    settings.localStoreTablePassword = QStringLiteral("tesztjel");
    return settings;
}

ConnectedDataModule::ConnectedDataModule(Dialogs& dialogs, const TestDatabase& database,
                                         const QString& folder, const Settings& settings)
    : ConnectedDataModule(dialogs, database.settings(), folder, settings) {}

ConnectedDataModule::ConnectedDataModule(Dialogs& dialogs, const db::ConnectionSettings& connection,
                                         const QString& folder, const Settings& settings)
    : TDataModule1(dialogs, settings, folder) {
    UniConnection2.setSettings(connection);
    UniConnection2.connect();
}

}  // namespace polcaro::test
