#pragma once
// The backup log: one row per backup written, shared in the working database so that a backup
// made on any workstation counts for every workstation's reminder. A schema step creates it;
// the backup creates it itself only on a database whose steps could not run.

#include <QString>

namespace polcaro::db {

inline const QString kBackupLogTable = QStringLiteral("Polcaro_Mentes");

// The columns and keys of the table. The file name and the workstation's name may hold any
// character, so those two columns are utf8mb4 in the latin2 table.
inline QString backupLogColumns() {
    return QStringLiteral(
        "`AZ` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, "
        "`IDOPONT` DATETIME NOT NULL, "
        "`FAJL` VARCHAR(500) CHARACTER SET utf8mb4 NULL, "
        "`GEP` VARCHAR(100) CHARACTER SET utf8mb4 NULL, "
        "`TABLAK` INT NULL, "
        "`SOROK` BIGINT NULL, "
        "`BAJT` BIGINT NULL");
}

}  // namespace polcaro::db
