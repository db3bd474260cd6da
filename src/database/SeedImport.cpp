#include "database/SeedImport.h"

#include "database/DataModule.h"

#include <QDir>

namespace polcaro::db {

QString seedDatabasePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("polcaro-seed.sqlite"));
}

SeedImport::SeedImport(TDataModule1& dm, Dialogs& dialogs, QString seedPath)
    : dm_(dm), dialogs_(dialogs), seedPath_(std::move(seedPath)) {}

bool SeedImport::run() {
    // The offers arrive with the seed database.
    return true;
}

}  // namespace polcaro::db
