#pragma once
// A real FTP server for the updater and release tests: pyftpdlib, run by the system's Python
// on 127.0.0.1 on a port the system picks, serving a temporary folder to one user with a
// random password that holds a comma (read-only unless uploads are logged). Stopped when the
// object goes.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace polcaro::test {

class FtpTestServer {
public:
    FtpTestServer();
    ~FtpTestServer();

    // Starts the server and waits until it listens. False, with the reason in *error, when it
    // cannot be started. With `uploadLog`, the user may upload and rename, and each finished
    // upload ("STOR path") and rename ("RNTO old new") is appended to that file in order.
    bool start(QString* error, const QString& uploadLog = {});

    int port() const { return port_; }
    QString user() const { return QStringLiteral("polcaro"); }
    QString password() const { return password_; }
    // The folder the server shows as its root.
    QString root() const { return root_.path(); }

private:
    QTemporaryDir root_;
    QProcess process_;
    QString password_;
    int port_ = 0;
};

}  // namespace polcaro::test
