#pragma once
// The record of backups, shared in the working database so that a backup made on any
// workstation counts for every workstation's reminder. The table `Polcaro_Mentes` is the
// program's own bookkeeping (not one of the 21 tables), made by a schema step; its time is the
// server's clock, the same clock the reminder compares with.

#include "database/BackupLogTable.h"

#include <QString>
#include <optional>

namespace polcaro::db {
class Connection;
}

namespace polcaro::backup {

using db::kBackupLogTable;

struct BackupSummary;

// Records `summary`. Throws db::DbError.
void recordBackup(const db::Connection& c, const BackupSummary& summary);

// Whole days since the newest recorded backup by the server's clock; nullopt when none is
// recorded (or the table does not exist).
std::optional<int> daysSinceLastBackup(const db::Connection& c);

// The start-up reminder: empty when none is due. `days` is daysSinceLastBackup(), `limit` the
// setting (0: never remind), `hasBooks` whether the library holds any book (an empty library is
// not reminded of a backup it never had).
QString backupReminder(std::optional<int> days, int limit, bool hasBooks);

}  // namespace polcaro::backup
