#pragma once
// What Update does, without its window: the steps of "Start" and of "Befejezés". Every step
// writes its log lines through logged(), shows its messages through Dialogs and moves the
// progress bar through progressMaximum()/progressValue(); the window only displays them.
//
// A package refused before or while unpacking, and a connection that fails for a missing
// setting, say why: the cause stands under the message in the box and in a log line "Oka: ..."
// right after the failure's line (and goes to the error output as a warning).
//
// Downloads go to a private folder ".polcaro-update-XXXXXX" in the program folder, never
// under the server's names beside the installed files, so a server cannot replace or delete
// an installed file by naming its download after it. Befejezés removes that folder.

#include "common/Dialogs.h"
#include "updater/FtpClient.h"
#include "updater/PackageSignature.h"
#include "updater/handoff/HandoffFile.h"

#include <QObject>
#include <QString>
#include <memory>

class QTemporaryDir;

namespace polcaro {

struct UpdatePaths {
    QString handoffFile;    // the hand-off file named on the command line
    QString programFolder;  // the hand-off file's folder: settings, installation, after-run
};

class UpdateRun : public QObject {
    Q_OBJECT

public:
    UpdateRun(Dialogs& dialogs, UpdatePaths paths, QObject* parent = nullptr);
    ~UpdateRun() override;

    // The steps of "Start" in order, from reading the hand-off file to installing the package.
    // A failing step shows its message, writes its log lines and ends the run. Runs once;
    // later calls do nothing.
    void start();

    // "Befejezés" up to ending the program: disconnects, deletes the hand-off file and the
    // downloads, and starts the after-run program that the run read from the hand-off file when
    // its trimmed name is a plain file name of an executable file in the program folder (started
    // directly, in the program folder). Returns true when it started it.
    bool finish();

    bool hasStarted() const { return started_; }

Q_SIGNALS:
    void logged(const QString& line);
    void progressMaximum(int maximum);
    void progressValue(int value);

private:
    bool readHandoff();
    bool connectToServer();
    bool fetchInfoFile();
    bool checkInfo();
    bool downloadPackage();
    void install();
    QString signatureCause(SignatureCheck check) const;
    // The settings file the updater reads, for the causes that name a setting.
    QString settingsFile() const;
    // A failure's message with its cause under it.
    static QString withCause(const QString& message, const QString& cause);
    // The log line "Oka: ..." (and a warning on the error output); nothing when no cause.
    void logCause(const QString& cause);

    bool prepareDownloadFolder();
    QString downloadPath(const QString& fileName) const;
    void log(const QString& line) { Q_EMIT logged(line); }
    // The two failure lines that most steps end with.
    void logFailure(const QString& what);
    int scaled(qint64 bytes) const;

    Dialogs& dialogs_;
    UpdatePaths paths_;
    FtpClient ftp_;
    HandoffInfo handoff_;
    QString publicKey_;
    QString packageFileName_;
    std::unique_ptr<QTemporaryDir> downloads_;
    qint64 progressDivisor_ = 1;
    bool started_ = false;
};

}  // namespace polcaro
