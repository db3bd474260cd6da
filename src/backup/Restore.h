#pragma once
// Restores a backup file into a database of the server, all or nothing. The rows are loaded
// into new tables beside the target's own (named polcaro_vt_<token>_<n>), each table's count
// and digest are read back from the server and compared with the file's manifest, and only
// then one RENAME TABLE statement (atomic on the server) puts the loaded tables in place of the
// target's tables; the replaced tables are dropped afterwards. A damaged or cut file, a failed
// load or a mismatch drops what was loaded (and the database, when the restore created it):
// the target stays as it was.

#include "backup/BackupFormat.h"
#include "database/Connection.h"

namespace polcaro {
class Progress;
}

namespace polcaro::backup {

struct RestoreTarget {
    bool exists = false;
    // Any of the program's 21 tables holds a row (its bookkeeping tables do not count).
    bool holdsData = false;
};

// A database name the restore accepts: letters, digits, "_" and "$", at most 64 characters.
bool isValidDatabaseName(const QString& name);

// Looks at `database` on the server `server` reaches.
RestoreTarget inspectTarget(const db::ConnectionSettings& server, const QString& database);

struct RestoreSummary {
    QString database;
    BackupInfo info;
    Manifest manifest;
};

// Restores `path` into `database` (created when missing, with the backup's character set). A
// database that holds data is refused unless `replaceData`. Throws BackupError with the user's
// message; the target is unchanged then.
RestoreSummary restoreBackup(const db::ConnectionSettings& server, const QString& path,
                             const QString& database, bool replaceData, Progress& progress);

}  // namespace polcaro::backup
