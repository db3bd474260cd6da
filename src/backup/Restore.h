#pragma once
// Restores a backup file into a database of the server, all or nothing, without ever renaming,
// altering or dropping a table the target has:
//  1. the file's tables are loaded into TEMPORARY staging tables of the restore's session and
//     each is read back and compared with the manifest (RestoreStaging.h); a damaged or cut
//     file or a mismatch ends the restore here, and the staging tables go with the session;
//  2. when the target has tables, the program's schema steps run on it first, so that it has
//     the id columns the file carries;
//  3. a table the target lacks is made from the file's definition, empty;
//  4. the rows of every table are replaced in one transaction (DELETE, then INSERT … SELECT of
//     every column from the staging table, invisible ids included).
// A failure in 4 rolls the transaction back: the target's rows are as they were (a table made
// in 3 stays, empty). A database the restore made itself goes again on a failure. One restore
// at a time runs into a database (a named lock).

#include "backup/BackupFormat.h"
#include "database/Connection.h"

#include <functional>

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

// Where a restore is, for diagnostics and for tests that break a restore between its steps.
struct RestoreStep {
    enum class Kind {
        Load,      // a staging table is about to be made and filled
        Verify,    // a staging table is about to be read back
        AddTable,  // a table the target lacks is about to be made
        Replace,   // a target table's rows are about to be replaced (inside the transaction)
        Commit     // the replacement is about to be committed
    };
    Kind kind = Kind::Load;
    QString table;       // the file's table (empty for Commit)
    qint64 session = 0;  // the server's id of the restore's session
};
using RestoreHook = std::function<void(const RestoreStep&)>;

// Restores `path` into `database` (created when missing, with the backup's character set). A
// database that holds data is refused unless `replaceData`. Throws BackupError with the user's
// message; the target is unchanged then. `beforeStep`, when set, runs before each step.
RestoreSummary restoreBackup(const db::ConnectionSettings& server, const QString& path,
                             const QString& database, bool replaceData, Progress& progress,
                             const RestoreHook& beforeStep = {});

}  // namespace polcaro::backup
