#include "FtpTestServer.h"

#include "test_config.h"

#include <QRandomGenerator>

namespace polcaro::test {

FtpTestServer::FtpTestServer()
    // A comma in the password, as a person may choose one: every layer must pass it as typed.
    : password_(QString::number(QRandomGenerator::system()->generate64(), 36) + QLatin1Char(',') +
                QString::number(QRandomGenerator::system()->generate(), 36)) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
}

FtpTestServer::~FtpTestServer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool FtpTestServer::start(QString* error, const QString& uploadLog) {
    QStringList arguments{QString::fromUtf8(POLCARO_FTP_SERVER_SCRIPT), root(), user(), password_};
    if (!uploadLog.isEmpty()) arguments << uploadLog;
    // Debian's interpreter: the first python3 on the PATH may not see python3-pyftpdlib.
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process_.waitForStarted(10000)) {
        *error = QStringLiteral("cannot run /usr/bin/python3: ") + process_.errorString();
        return false;
    }
    // The script prints its port once it listens.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(15000)) {
            *error = QStringLiteral("the FTP server did not start: ") +
                     QString::fromLocal8Bit(process_.readAllStandardError());
            return false;
        }
    }
    bool ok = false;
    port_ = process_.readLine().trimmed().toInt(&ok);
    if (!ok || port_ <= 0) {
        *error = QStringLiteral("the FTP server gave no port");
        return false;
    }
    return true;
}

}  // namespace polcaro::test
