#pragma once
// The backup reminder's setting: `[backup] reminder_days` in polcaro.ini of the data folder, or
// POLCARO_BACKUP_REMINDER_DAYS; 7 when neither gives a whole number, 0 turns the reminder off.

#include <QString>

namespace polcaro::backup {

inline constexpr int kDefaultReminderDays = 7;

int backupReminderDays(const QString& folder);

}  // namespace polcaro::backup
