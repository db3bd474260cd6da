/*
 * Finds the reminder's number of days: the environment variable first, then the settings file,
 * then the default. Negative numbers become 0.
 */
#include "backup/BackupSettings.h"

#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace polcaro::backup {

int backupReminderDays(const QString& folder) {
    bool ok = false;
    // An unset, empty or non-numeric variable leaves ok false, and the file is consulted.
    int days = qEnvironmentVariable("POLCARO_BACKUP_REMINDER_DAYS").trimmed().toInt(&ok);
    if (ok) return std::max(0, days);
    // The same plain "[group]" / "key=value" lines the program's settings file holds.
    QFile file(QDir(folder).filePath(Settings::fileName()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return kDefaultReminderDays;
    QString group;
    int found = kDefaultReminderDays;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).trimmed();
        } else if (group == QLatin1String("backup")) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed() == QLatin1String("reminder_days")) {
                days = line.mid(eq + 1).trimmed().toInt(&ok);
                // Reading goes on after a match, so the last valid line wins, and a line without a
                // whole number leaves the earlier value in place.
                if (ok) found = std::max(0, days);
            }
        }
    }
    return found;
}

}  // namespace polcaro::backup
