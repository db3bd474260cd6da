#include "updater/handoff/StartUpdate.h"

#include "common/Settings.h"

#include <QDir>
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

bool startUpdate(const QString& programFolder, QString* error) {
    QString serverDirectory;
    try {
        serverDirectory = Settings::load(programFolder).ftpDirectory;
    } catch (const SettingsError& e) {
        if (error) *error = e.text();
        return false;
    }

    const QDir folder(programFolder);
    if (!writeHandoffFile(folder.filePath(kHandoffFileName), releaseHandoff(serverDirectory),
                          error))
        return false;

    // Started directly rather than through a shell: the argument reaches Update as it is.
    const QString update = folder.filePath(updateExecutableName());
    if (!QProcess::startDetached(update, {kHandoffFileName}, folder.absolutePath()) && error)
        *error = QStringLiteral("A frissítő program (%1) nem indítható !")
                     .arg(QDir::toNativeSeparators(update));
    return true;
}

}  // namespace polcaro
