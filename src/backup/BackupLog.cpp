/*
 * Keeps one row per backup in a database table and turns the age of the newest into the reminder's
 * text. recordBackup creates the table when it is missing, while daysSinceLastBackup only looks
 * for it. backupReminder touches no database: it decides from the values it is given.
 */
#include "backup/BackupLog.h"

#include "backup/BackupWriter.h"
#include "backup/RawSession.h"
#include "database/Connection.h"
#include "database/SchemaSteps.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSysInfo>

namespace polcaro::backup {

void recordBackup(const db::Connection& c, const BackupSummary& summary) {
    // A schema step makes the table; a database whose steps could not run gets it here.
    const db::SchemaChange table = db::createTableChange(kBackupLogTable, db::backupLogColumns());
    if (!table.isDone(c, db::currentDatabase(c)))
        c.execDirect(table.statement, QStringLiteral("backup log"));
    // The file name, without its folder, and the host name are cut to 500 and 100 characters
    // before they are bound.
    c.exec(QStringLiteral("INSERT INTO %1 (`IDOPONT`, `FAJL`, `GEP`, `TABLAK`, `SOROK`, `BAJT`) "
                          "VALUES (NOW(), ?, ?, ?, ?, ?)")
               .arg(quoted(kBackupLogTable)),
           {QFileInfo(summary.path).fileName().left(500), QSysInfo::machineHostName().left(100),
            qlonglong(summary.manifest.tables.size()), qlonglong(summary.manifest.totalRows()),
            summary.fileBytes},
           QStringLiteral("backup log"));
}

std::optional<int> daysSinceLastBackup(const db::Connection& c) {
    if (!db::tableExists(c, db::currentDatabase(c), kBackupLogTable)) return std::nullopt;
    QSqlQuery q = c.exec(QStringLiteral("SELECT TIMESTAMPDIFF(DAY, MAX(`IDOPONT`), NOW()) FROM %1")
                             .arg(quoted(kBackupLogTable)),
                         {}, QStringLiteral("backup log"));
    // MAX over an empty table still returns one row, holding NULL, so both tests are needed. Only
    // full days count: 47 hours give 1.
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toInt();
}

QString backupReminder(std::optional<int> days, int limit, bool hasBooks) {
    if (limit <= 0) return {};
    if (!days) {
        if (!hasBooks) return {};
        return QStringLiteral(
            "Az adatokról még nem készült mentés ! Mentés: Adatok "
            "karbantartása - Adatok mentése - Mentés.");
    }
    // The limit itself is due: with 7, six days stay silent and seven remind.
    if (*days < limit) return {};
    return QStringLiteral(
               "Az utolsó adatmentés %1 napja készült ! Mentés: Adatok "
               "karbantartása - Adatok mentése - Mentés.")
        .arg(*days);
}

}  // namespace polcaro::backup
