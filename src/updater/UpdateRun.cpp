/*
 * Carries one update through from the hand-off file to the installed package, logging its steps
 * and telling the user of failures. start() runs the steps in order and stops at the first that
 * fails; finish() then cleans up and may start a follow-up program. The steps leave what later
 * ones need in members: the hand-off values, the public key, the download folder, the package name
 * and the progress divisor. The FTP connection must stay open past the package download, because
 * install() fetches the signature over it.
 */
#include "updater/UpdateRun.h"

#include "common/PackagedCopy.h"
#include "common/Settings.h"
#include "updater/PackageInstaller.h"
#include "updater/PackageSignature.h"
#include "updater/SafePaths.h"
#include "updater/ServerInfo.h"
#include "updater/VersionCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>

Q_LOGGING_CATEGORY(lcUpdate, "polcaro.update", QtWarningMsg)

namespace polcaro {
namespace {

const QString kDownloadFolderPrefix = QStringLiteral(".polcaro-update-");

}  // namespace

UpdateRun::UpdateRun(Dialogs& dialogs, UpdatePaths paths, QObject* parent)
    : QObject(parent), dialogs_(dialogs), paths_(std::move(paths)) {}

UpdateRun::~UpdateRun() = default;

void UpdateRun::start() {
    // One object makes one attempt: started_ is set before the first step, and a failure here does
    // not clear it.
    if (started_) return;
    started_ = true;
    // A packaged copy's files are the package manager's: nothing is fetched or unpacked there.
    if (isPackagedCopy(paths_.programFolder)) {
        dialogs_.error(packagedCopyUpdateText());
        logFailure(packagedCopyUpdateText());
        return;
    }
    // && stops at the first step that returns false. The order is fixed by the data: the hand-off
    // names the server directory and the information file, and that file names the package.
    if (readHandoff() && connectToServer() && fetchInfoFile() && checkInfo() && downloadPackage())
        install();
}

void UpdateRun::logFailure(const QString& what) {
    log(QStringLiteral("HIBA TÖRTÉNT: ") + what);
    log(QStringLiteral("Kattintson a BEFEJEZÉS gombra !"));
}

bool UpdateRun::readHandoff() {
    log(QStringLiteral("Konfigurációs állomány beolvasása..."));
    const HandoffReadResult read = readHandoffFile(paths_.handoffFile);
    // Kept before the status is looked at, since finish() reads afterRun from it even when this
    // step fails.
    handoff_ = read.values;
    if (read.status == HandoffReadResult::Status::IoError) {
        dialogs_.error(read.ioError);
        return false;
    }
    // The information file is downloaded under this name, so it must not lead anywhere else.
    if (read.status == HandoffReadResult::Status::Invalid ||
        !isPlainFileName(handoff_.infoFileName)) {
        dialogs_.error(QStringLiteral("Hibás konfigurációs állomány !!!"));
        logFailure(QStringLiteral("Hibás konfigurációs állomány !!!"));
        return false;
    }
    log(QStringLiteral("Konfigurációs állomány beolvasása kész."));
    log(QStringLiteral("Frissítendő program: ") + handoff_.programName + QStringLiteral(" V") +
        handoff_.programVersion);
    return true;
}

bool UpdateRun::connectToServer() {
    log(QStringLiteral("Csatlakozás a frissítő kiszolgálóhoz..."));
    const QString failure =
        QStringLiteral("Nem hozható létre kapcsolat a frissítő kiszolgálóval !!!");
    bool connected = false;
    // Filled only for an empty host name. A refused connection leaves it empty, and the dialog
    // then shows the general text alone.
    QString cause;
    try {
        const Settings settings = Settings::load(paths_.programFolder);
        // Kept for install(). An empty key does not stop the run here but there, after the package
        // has been downloaded.
        publicKey_ = settings.updatePublicKey;
        // No server named is a setting to fill in, not a server that does not answer.
        if (settings.ftpHost.trimmed().isEmpty())
            cause = QStringLiteral(
                        "Nincs megadva a frissítő kiszolgáló: a(z) %1 fájl [updater] részének "
                        "ftp_host beállítása üres.")
                        .arg(settingsFile());
        else
            connected = ftp_.connect(
                {settings.ftpHost, settings.ftpPort, settings.ftpUser, settings.ftpPassword});
        if (!connected) dialogs_.error(withCause(failure, cause));
    } catch (const SettingsError& e) {
        // The user learns what is wrong with the settings rather than only that no connection
        // was made.
        dialogs_.error(e.text());
    }
    if (!connected) {
        // The two lines of logFailure() are written separately here, so that the cause stands
        // between them.
        log(QStringLiteral("HIBA TÖRTÉNT: ") + failure);
        logCause(cause);
        log(QStringLiteral("Kattintson a BEFEJEZÉS gombra !"));
        return false;
    }
    log(QStringLiteral("Csatlakozás a frissítő kiszolgálóhoz: RENDBEN."));
    return true;
}

bool UpdateRun::fetchInfoFile() {
    log(QStringLiteral("Információs állomány letöltése..."));
    log(QStringLiteral("Távoli könyvtár beállítása..."));
    if (!ftp_.changeDirectory(handoff_.serverDirectory)) {
        dialogs_.error(QStringLiteral("Távoli könyvtár beállítása nem lehetsége !!!"));
        logFailure(QStringLiteral("Távoli könyvtár beállítása nem lehetséges!!!"));
        return false;
    }
    log(QStringLiteral("Távoli könyvtár beállítása: RENDBEN."));
    // The folder must exist first: downloadPath() goes through downloads_, which
    // prepareDownloadFolder() sets, and || skips the transfer when that fails.
    if (!prepareDownloadFolder() ||
        !ftp_.fetch(handoff_.infoFileName, downloadPath(handoff_.infoFileName))) {
        dialogs_.error(QStringLiteral("Információs állomány nem tölthető le (átviteli hiba)!!!"));
        logFailure(QStringLiteral("Információs állomány nem tölthető le (átviteli hiba)!!!"));
        return false;
    }
    log(QStringLiteral("Információs állomány letöltése: RENDBEN."));
    return true;
}

bool UpdateRun::checkInfo() {
    log(QStringLiteral("Információs állomány beolvasása..."));
    const ServerInfo info = readServerInfo(downloadPath(handoff_.infoFileName));
    log(QStringLiteral("Információs állomány beolvasása: RENDBEN."));
    log(QStringLiteral("Elérhető verzió: ") + info.programName + QStringLiteral(" V") +
        info.availableVersion);

    // The package name comes from the server and becomes a local file name: it must be a plain
    // name as well.
    if (info.programName != handoff_.programName || info.programType != handoff_.programType ||
        !isPlainFileName(info.packageFileName)) {
        logFailure(QStringLiteral("Hibás információs adatok !!!"));
        return false;
    }

    // Versions compare part by part as numbers, so that 3.0.10.0 is newer than 3.0.9.0.
    const int order = compareVersions(handoff_.programVersion, info.availableVersion);
    if (order > 0) {
        dialogs_.attention(QStringLiteral("Nincs elérhető újabb verzió !!!"));
        logFailure(QStringLiteral("Hibás információs adatok !!!"));
        return false;
    }
    if (order == 0) {
        dialogs_.attention(QStringLiteral("Nincs elérhető újabb verzió !!!"));
        log(QString());
        log(QStringLiteral("FIGYELEM: NINCS ELÉRHETŐ ÚJABB VERZIÓ !!!"));
        log(QStringLiteral("KATTINTSON A BEFEJEZÉS GOMBRA !"));
        return false;
    }
    // Stored only after the plain-name check above, because it later becomes a local path and part
    // of the signature's file name.
    packageFileName_ = info.packageFileName;
    return true;
}

bool UpdateRun::downloadPackage() {
    log(QStringLiteral("Frissítő állomány letöltése..."));
    // Asked before the transfer, since the progress bar needs its maximum first; without a size
    // nothing is fetched.
    const std::optional<qint64> size = ftp_.fileSize(packageFileName_);
    if (!size) {
        dialogs_.error(QStringLiteral("Frissítő állomány mérete nem határozható meg !!!"));
        logFailure(QStringLiteral("Frissítő állomány mérete nem határozható meg !!!"));
        return false;
    }
    // The progress bar counts in int; a package beyond its range is counted in larger steps.
    progressDivisor_ = *size / INT_MAX + 1;
    // With 5000000000 bytes the divisor is 2 + 1 = 3 and the maximum 1666666666; up to 2147483646
    // bytes it is 1 and bytes are counted singly.
    Q_EMIT progressMaximum(scaled(*size));
    log(QStringLiteral("Frissítő állomány mérete: ") + QString::number(*size) +
        QStringLiteral(" byte."));

    ftp_.setImageType();
    const bool fetched = ftp_.fetch(
        packageFileName_, downloadPath(packageFileName_), [this] { Q_EMIT progressValue(0); },
        [this](qint64 bytes) { Q_EMIT progressValue(scaled(bytes)); });
    if (!fetched) {
        dialogs_.error(QStringLiteral("Frissítő állomány nem tölthető le !!!"));
        logFailure(QStringLiteral("Frissítő állomány nem tölthető le !!!"));
        return false;
    }
    log(QStringLiteral("Frissítő állomány letöltése: RENDBEN."));
    return true;
}

QString UpdateRun::settingsFile() const {
    return QDir::toNativeSeparators(QDir(paths_.programFolder).filePath(Settings::fileName()));
}

// Gives the text for a refused signature. Valid breaks out to the empty string, which withCause()
// and logCause() treat as no cause.
QString UpdateRun::signatureCause(SignatureCheck check) const {
    switch (check) {
        case SignatureCheck::Valid:
            break;
        case SignatureCheck::NoKey:
            return QStringLiteral(
                       "Nincs megadva a csomagok ellenőrző kulcsa: a(z) %1 fájl [updater] "
                       "részének public_key beállítása üres.")
                .arg(settingsFile());
        case SignatureCheck::BadKey:
            return QStringLiteral(
                       "A(z) %1 fájl public_key beállítása nem érvényes kulcs (32 bájt, base64 "
                       "kódolással).")
                .arg(settingsFile());
        case SignatureCheck::BadSignature:
            return QStringLiteral("A csomag aláírásfájlja (%1) hibás: nem 64 bájtos aláírás.")
                .arg(signatureFileName(packageFileName_));
        case SignatureCheck::NotByKey:
            return QStringLiteral(
                "A csomag aláírása nem a beállított kulccsal (public_key) készült, vagy a csomag "
                "megsérült.");
    }
    return {};
}

void UpdateRun::install() {
    log(QStringLiteral("Frissítő állomány telepítése..."));
    // The starting value covers the branches that never reach installPackage(): an unreadable
    // package, a missing key, a missing or wrong signature. They are all reported as
    // InvalidArchive and told apart by cause.
    InstallOutcome outcome = InstallOutcome::InvalidArchive;
    QString cause;
    {
        // Lives only in this block, so it is gone before the result dialogs below open.
        WaitCursor wait(dialogs_);
        // The package is read once: the bytes whose signature was checked are the bytes that
        // are unpacked. A missing key is the settings' fault whatever the server holds, so it
        // is found before the signature is fetched.
        QFile file(downloadPath(packageFileName_));
        const QString signatureFile = signatureFileName(packageFileName_);
        QFile signature(downloadPath(signatureFile));
        if (!file.open(QIODevice::ReadOnly)) {
            cause = QStringLiteral("A letöltött csomag nem olvasható.");
        } else if (publicKey_.trimmed().isEmpty()) {
            cause = signatureCause(SignatureCheck::NoKey);
        } else if (!ftp_.fetch(signatureFile, signature.fileName()) ||
                   !signature.open(QIODevice::ReadOnly)) {
            cause = QStringLiteral("A csomag aláírása (%1) nem tölthető le a kiszolgálóról.")
                        .arg(signatureFile);
        } else {
            const QByteArray package = file.readAll();
            const SignatureCheck check =
                checkPackageSignature(package, signature.readAll(), publicKey_);
            // installPackage() is reached only with a Valid check. Its work folder lies inside the
            // download folder, and so inside the program folder, and goes away with it in
            // finish().
            if (check == SignatureCheck::Valid)
                outcome = installPackage(package, paths_.programFolder,
                                         downloads_->filePath(QStringLiteral("install")), &cause);
            else
                cause = signatureCause(check);
        }
    }

    // Installed returns at once; the other two outcomes leave the switch for the common failure
    // report below it.
    switch (outcome) {
        case InstallOutcome::Installed:
            dialogs_.message(QStringLiteral("Frissítési művelet kész:"),
                             QStringLiteral("A telepítési folyamat rendben lezajlott !!!"));
            log(QString());
            log(QStringLiteral("FRISSÍTÉSI MŰVELET RENDBEN LEZAJLOTT !!!"));
            log(QStringLiteral("KATTINTSON A BEFEJEZÉS GOMBRA !"));
            return;
        case InstallOutcome::InvalidArchive:
            dialogs_.attention(
                withCause(QStringLiteral("Nem elérhető, vagy hibás a megadott fájl !!!"), cause));
            log(QStringLiteral(
                "HIBA TÖRTÉNT: Nem elérhető vagy hibás a kicsomagolandó állomány !!!"));
            break;
        case InstallOutcome::UnpackError:
            dialogs_.attention(
                withCause(QStringLiteral("Hiba az állományok kicsomagolásakor !!!"), cause));
            log(QStringLiteral("HIBA TÖRTÉNT: Hiba az állományok kicsomagolásakor !!!"));
            break;
    }
    logCause(cause);
    dialogs_.error(QStringLiteral("A telepítési folyamat nem zajlott le !!!"));
    log(QString());
    log(QStringLiteral("FRISSÍTÉSI MŰVELET NEM ZAJLOTT LE !!!"));
    log(QStringLiteral("KATTINTSON A BEFEJEZÉS GOMBRA !"));
}

QString UpdateRun::withCause(const QString& message, const QString& cause) {
    return cause.isEmpty() ? message : message + QStringLiteral("\n\n") + cause;
}

// Writes to both the logging category and the run's own log; an empty cause writes nothing, so
// callers need not test for it.
void UpdateRun::logCause(const QString& cause) {
    if (cause.isEmpty()) return;
    qCWarning(lcUpdate).noquote() << cause;
    log(QStringLiteral("Oka: ") + cause);
}

bool UpdateRun::prepareDownloadFolder() {
    // Folders left behind by an interrupted run go first; no transfer ever resumes.
    const QDir folder(paths_.programFolder);
    // The leading dot makes these folders hidden on Unix, so QDir::Hidden is needed to list them.
    // Links are left out, so the removal does not start from one.
    const QStringList leftovers = folder.entryList({kDownloadFolderPrefix + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : leftovers) QDir(folder.filePath(name)).removeRecursively();

    // Made inside the program folder, so that installing can rename files rather than copy them;
    // QTemporaryDir replaces XXXXXX with characters that make the name unique.
    downloads_ = std::make_unique<QTemporaryDir>(
        folder.filePath(kDownloadFolderPrefix + QStringLiteral("XXXXXX")));
    return downloads_->isValid();
}

// Needs downloads_, so it may be called only between prepareDownloadFolder() and the reset in
// finish().
QString UpdateRun::downloadPath(const QString& fileName) const {
    return downloads_->filePath(fileName);
}

// Usable once downloadPackage() has set the divisor, which is chosen so that a count up to the
// package size fits an int.
int UpdateRun::scaled(qint64 bytes) const {
    return int(bytes / progressDivisor_);
}

// Cleans up after a run, whether complete or stopped early, and returns true only when the
// follow-up program was started.
bool UpdateRun::finish() {
    ftp_.disconnect();
    if (QFileInfo::exists(paths_.handoffFile)) QFile::remove(paths_.handoffFile);
    // Destroying the QTemporaryDir deletes the folder with the downloads, the extracted files and
    // the replaced ones in it.
    downloads_.reset();

    // An empty name means nothing is to be started, and isPlainFileName() refuses it along with a
    // path leading out of the program folder.
    const QString name = handoff_.afterRun.trimmed();
    if (!isPlainFileName(name)) return false;
    const QFileInfo program(QDir(paths_.programFolder).filePath(name));
    if (!program.isFile() || !program.isExecutable()) return false;
    // Detached, so the program runs on after Update exits; it starts in the program folder without
    // arguments.
    return QProcess::startDetached(program.absoluteFilePath(), {}, paths_.programFolder);
}

}  // namespace polcaro
