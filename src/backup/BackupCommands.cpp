/*
 * Carries out the user's backup and restore commands and the reminder at program start, leaving
 * the file format and the table work to the writer and restore functions it calls. A backup goes
 * from the chosen path through writeBackup to a summary, which is then recorded in the database
 * and shown. A restore reads just the file's header first, so that its questions can name what the
 * file holds, and hands over to restoreBackup once they are all answered. Both take the server
 * settings from UniConnection2, and a BackupError in either ends as an error dialog.
 */
#include "backup/BackupCommands.h"

#include "backup/BackupFile.h"
#include "backup/BackupLog.h"
#include "backup/BackupSettings.h"
#include "backup/BackupWriter.h"
#include "backup/Restore.h"
#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>

namespace polcaro::backup {

namespace {

// Any suffix the user typed is kept, even a foreign one: "books" gains kFileSuffix, "books.old"
// stays as it is.
QString withSuffix(const QString& path) {
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + kFileSuffix : path;
}

// QString::number writes a decimal point whatever the locale, so it is swapped for the comma:
// 1572864 bytes give "1,5".
QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1)
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

// Reads one record, not the whole file. The Info record has to come first; anything else in its
// place is reported as a damaged file.
BackupInfo readInfo(const QString& path) {
    BackupFileReader reader(path);
    QByteArray payload;
    if (reader.next(payload) != Tag::Info)
        throw BackupError(damagedFileMessage(QStringLiteral("hiányzik a fejléc")));
    return BackupInfo::fromJson(parseJsonRecord(payload));
}

// A creation time that does not parse as ISO is shown as it stands in the file, so the restore
// question still has a text for it.
QString createdText(const BackupInfo& info) {
    const QDateTime t = QDateTime::fromString(info.created, Qt::ISODate);
    return t.isValid() ? dateTimeText(t.toLocalTime()) : info.created;
}

}  // namespace

BackupCommands::BackupCommands(db::TDataModule1& dm, Dialogs& dialogs, Progress& progress)
    : dm_(dm), dialogs_(dialogs), progress_(progress) {}

void BackupCommands::backup() {
    const db::ConnectionSettings settings = dm_.UniConnection2.settings();
    // Year first and minutes last make the proposed names of one database sort by time.
    const QString proposed = QDir::home().filePath(
        settings.database + QLatin1Char('_') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmm")) + QLatin1Char('.') +
        kFileSuffix);
    const QString chosen =
        dialogs_.saveFileName(QStringLiteral("Adatok mentése"), {kFileFilter}, proposed);
    if (chosen.isEmpty()) return;
    const QString path = withSuffix(chosen);
    BackupSummary summary;
    try {
        // Leaving the block destroys the wait cursor, on a throw too, so it is gone before a
        // message opens.
        WaitCursor wait(dialogs_);
        summary = writeBackup(settings, path, progress_);
    } catch (const BackupError& e) {
        dialogs_.error(QStringLiteral("Az adatok mentése nem sikerült ! ") + e.text());
        return;
    }
    QString logNote;
    // The file is already complete here, so a failure to record it adds a note to the success
    // message and does not turn the backup into a failed one.
    try {
        recordBackup(dm_.UniConnection2, summary);
    } catch (const db::DbError& e) {
        logNote =
            QStringLiteral(" (A mentés idejét nem sikerült az adatbázisba írni: %1)").arg(e.text());
    }
    // The note is joined on after the arg calls, so a "%1" inside the server's error text is not
    // taken for a placeholder.
    dialogs_.attention(QStringLiteral("Az adatok mentése sikeres: %1 tábla, %2 sor, %3 MB.")
                           .arg(summary.manifest.tables.size())
                           .arg(summary.manifest.totalRows())
                           .arg(megabytes(summary.fileBytes)) +
                       logNote);
}

void BackupCommands::restore() {
    const QString path =
        dialogs_.openFileName(QStringLiteral("Mentés visszatöltése"), {kFileFilter});
    if (path.isEmpty()) return;
    const db::ConnectionSettings settings = dm_.UniConnection2.settings();
    try {
        // Read before the first question: a damaged header stops the restore before the user has
        // to decide anything.
        const BackupInfo info = readInfo(path);
        const std::optional<QString> typed =
            dialogs_.prompt(QStringLiteral("Visszatöltés"), QStringLiteral("A céladatbázis neve:"),
                            settings.database);
        if (!typed) return;
        // Spaces around the name are dropped before the check, and the trimmed name is the one
        // used from here on.
        const QString target = typed->trimmed();
        if (!isValidDatabaseName(target)) {
            dialogs_.error(QStringLiteral("Hibás adatbázisnév: %1 !").arg(target));
            return;
        }
        if (!dialogs_.ask(QStringLiteral("Visszatölti a(z) %1 adatbázis %2-kor készült mentését "
                                         "(%3 sor) a(z) %4 adatbázisba ?")
                              .arg(info.database, createdText(info))
                              .arg(info.totalRows)
                              .arg(target)))
            return;
        // A target with data needs two more yes answers; a no to the first skips the second.
        // holdsData is passed on to restoreBackup, so it is true there only after both.
        const RestoreTarget state = inspectTarget(settings, target);
        if (state.holdsData) {
            const bool replace =
                dialogs_.ask(QStringLiteral("A(z) %1 adatbázis adatokat tartalmaz ! A "
                                            "visszatöltés minden adatát a mentés adataira "
                                            "cseréli. Folytatja ?")
                                 .arg(target)) &&
                dialogs_.ask(QStringLiteral("Biztosan felülírja a(z) %1 adatbázis adatait ? A "
                                            "jelenlegi adatok véglegesen elvesznek !")
                                 .arg(target));
            if (!replace) {
                dialogs_.attention(
                    QStringLiteral("A visszatöltés elmaradt, az adatbázis nem változott."));
                return;
            }
        }
        RestoreSummary summary;
        {
            WaitCursor wait(dialogs_);
            summary = restoreBackup(settings, path, target, state.holdsData, progress_);
        }
        dialogs_.attention(QStringLiteral("A visszatöltés sikeres: %1 tábla, %2 sor a(z) %3 "
                                          "adatbázisba.")
                               .arg(summary.manifest.tables.size())
                               .arg(summary.manifest.totalRows())
                               .arg(target));
        // The callback, if one is set, runs only after a restore into the database the program
        // itself is using.
        if (target == settings.database && afterRestore_) afterRestore_();
    } catch (const BackupError& e) {
        dialogs_.error(e.text());
    }
}

void BackupCommands::remindAtStart() {
    // A limit of zero or less switches the reminder off before any query is sent.
    const int limit = backupReminderDays(dm_.folder());
    if (limit <= 0) return;
    const db::Connection& c = dm_.UniConnection2;
    const std::optional<int> days = daysSinceLastBackup(c);
    bool hasBooks = false;
    // Books are looked for only when no day count came back; otherwise hasBooks stays false.
    // backupReminder weighs the three values, and its empty text means no dialog.
    if (!days) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT EXISTS(SELECT 1 FROM `Konyv`)"), {},
                             QStringLiteral("backup reminder"));
        hasBooks = q.next() && q.value(0).toBool();
    }
    const QString text = backupReminder(days, limit, hasBooks);
    if (!text.isEmpty()) dialogs_.attention(text);
}

}  // namespace polcaro::backup
