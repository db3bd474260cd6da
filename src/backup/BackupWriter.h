#pragma once
// Writes the whole working database into one backup file while others go on working: one
// session, one consistent snapshot (REPEATABLE READ, START TRANSACTION WITH CONSISTENT
// SNAPSHOT), every base table found in information_schema with every stored column (invisible
// ones included), its definition and its rows streamed into the zstd frame. The file is written
// under a temporary name, checked by reading it back whole, and only then given its name, so a
// failed backup never leaves a file that looks complete nor replaces an older one.

#include "backup/BackupFormat.h"
#include "database/Connection.h"

namespace polcaro {
class Progress;
}

namespace polcaro::backup {

struct BackupSummary {
    QString path;
    BackupInfo info;
    Manifest manifest;
    qint64 fileBytes = 0;
};

struct BackupOptions {
    // zstd's default level; two workers compress while the rows are read (with the whole
    // previous job as history, the file is as small as with one thread).
    int compressionLevel = 3;
    int compressionWorkers = 2;
};

// `settings` reach the database to back up. Throws BackupError (with a message for the user)
// or db::DbError.
BackupSummary writeBackup(const db::ConnectionSettings& settings, const QString& path,
                          Progress& progress, const BackupOptions& options = {});

// The table in which the program records its schema steps; its recorded names go into the
// backup's header as the database's schema version.
inline const QString kSchemaStepTable = QStringLiteral("Polcaro_Sema");

}  // namespace polcaro::backup
