#include "updater/handoff/StartUpdate.h"

#include "common/PackagedCopy.h"
#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace polcaro {

QString polcaroExecutableName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Polcaro.exe");
#else
    return QStringLiteral("Polcaro");
#endif
}

QString updateExecutableName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Update.exe");
#else
    return QStringLiteral("Update");
#endif
}

QString installedVersion(const QString& programFolder) {
    QFile file(QDir(programFolder).filePath(kVersionFileName));
    if (!file.open(QIODevice::ReadOnly)) return kReleaseVersion;
    const QString line = QString::fromLatin1(file.readLine(256)).trimmed();
    return line.isEmpty() ? kReleaseVersion : line;
}

HandoffInfo releaseHandoff(const QString& serverDirectory) {
    HandoffInfo info;
    info.programName = kReleaseProgramName;
    info.programVersion = kReleaseVersion;
    info.programType = kReleaseType;
    info.serverDirectory = serverDirectory;
    info.infoFileName = kReleaseInfoFileName;
    info.afterRun = polcaroExecutableName();
    return info;
}

HandoffInfo installedHandoff(const QString& programFolder, const Settings& settings) {
    HandoffInfo info = releaseHandoff(settings.ftpDirectory);
    info.programVersion = installedVersion(programFolder);
    info.infoFileName = settings.updateInfoFile;
    if (!settings.updateAfterRun.trimmed().isEmpty()) info.afterRun = settings.updateAfterRun;
    return info;
}

bool startUpdate(const QString& programFolder, QString* error) {
    // The package manager owns a packaged copy's files: a new package updates it.
    if (isPackagedCopy(programFolder)) {
        if (error) *error = packagedCopyUpdateText();
        return false;
    }
    Settings settings;
    try {
        settings = Settings::load(programFolder);
    } catch (const SettingsError& e) {
        if (error) *error = e.text();
        return false;
    }

    const QDir folder(programFolder);
    // Update unpacks into this folder: a copy installed for every user (and owned by the
    // system) is brought up to date by its owner or by a new package, not from a user's run.
    const QFileInfo folderInfo(folder.absolutePath());
    if (folderInfo.isDir() && !folderInfo.isWritable()) {
        if (error)
            *error = QStringLiteral(
                         "A program mappájába (%1) nem írhat, ezért innen nem "
                         "frissíthető. A frissítést a mappa tulajdonosa "
                         "(rendszergazda) végezheti el !")
                         .arg(QDir::toNativeSeparators(folder.absolutePath()));
        return false;
    }
    if (!writeHandoffFile(folder.filePath(kHandoffFileName),
                          installedHandoff(programFolder, settings), error))
        return false;

    // Started directly rather than through a shell: the argument reaches Update as it is.
    const QString update = folder.filePath(updateExecutableName());
    if (!QProcess::startDetached(update, {kHandoffFileName}, folder.absolutePath()) && error)
        *error = QStringLiteral("A frissítő program (%1) nem indítható !")
                     .arg(QDir::toNativeSeparators(update));
    return true;
}

}  // namespace polcaro
