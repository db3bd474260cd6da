/*
 * Installs a MariaDB data folder once, starts a server on it and asks it a trivial query until it
 * answers. The root client goes through the socket in the same temporary folder, so it works
 * before any other user exists. The first start that gets an answer creates the user "polcaro"
 * with the random password, and settings() hands out that password with the current port.
 */
#include "PrivateMariaDb.h"

#include <QDir>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace polcaro::test {
namespace {

// Tries the names in order, each in the two system folders and then on the PATH, so an earlier
// name on the PATH wins over a later one in /usr/bin. The result is empty when none is found.
QString program(const QStringList& names) {
    for (const QString& name : names) {
        const QString found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (!found.isEmpty()) return found;
        const QString onPath = QStandardPaths::findExecutable(name);
        if (!onPath.isEmpty()) return onPath;
    }
    return {};
}

// Uses the effective user, the one whose rights the server process will have, and falls back to
// "root" when that user has no entry.
QString userName() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

// A port nobody listens on now; the server takes it a moment later.
int freePort() {
    // Port 0 lets the system choose. The probe closes when the function returns, which frees the
    // port; 0 comes back when listening fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

}  // namespace

// Base 36 yields only digits and lower-case letters, so the password can stand between quotes in
// the CREATE USER statement without escaping.
PrivateMariaDb::PrivateMariaDb()
    : password_(QString::number(QRandomGenerator::system()->generate64(), 36)) {
    server_.setProcessChannelMode(QProcess::MergedChannels);
}

PrivateMariaDb::~PrivateMariaDb() {
    stop();
}

void PrivateMariaDb::stop() {
    if (server_.state() == QProcess::NotRunning) return;
    // Asks for an orderly shutdown first and kills the process only after 30 seconds without an
    // end.
    server_.terminate();
    if (!server_.waitForFinished(30000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

bool PrivateMariaDb::rootSql(const QString& sql, QString* error) const {
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    // --no-defaults has to be the first option; it keeps the machine's option files from affecting
    // the client.
    client.start(program({QStringLiteral("mariadb"), QStringLiteral("mysql")}),
                 {QStringLiteral("--no-defaults"),
                  QStringLiteral("--socket=") + dir_.filePath(QStringLiteral("mysqld.sock")),
                  QStringLiteral("-uroot"), QStringLiteral("-e"), sql});
    if (client.waitForFinished(30000) && client.exitStatus() == QProcess::NormalExit &&
        client.exitCode() == 0)
        return true;
    if (error) *error = QString::fromLocal8Bit(client.readAll()) + client.errorString();
    return false;
}

bool PrivateMariaDb::start(const QStringList& options, QString* error) {
    stop();
    const QString data = dir_.filePath(QStringLiteral("data"));
    // A temporary folder of its own: a server starting up deletes every "#sql*" file in its
    // temporary folder, and in the shared /tmp those are the live temporary tables of the
    // server every other test is using.
    const QString temporary = dir_.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    // A restart skips this step and reuses the data folder, with the user and password already in
    // it.
    if (!installed_) {
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(
            program({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")}),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
             QStringLiteral("--user=") + userName(),
             QStringLiteral("--tmpdir=") + temporary,
             QStringLiteral("--auth-root-authentication-method=normal"),
             QStringLiteral("--skip-test-db")});
        if (!install.waitForFinished(120000) || install.exitCode() != 0) {
            *error = QStringLiteral("mariadb-install-db failed: ") +
                     QString::fromLocal8Bit(install.readAll());
            return false;
        }
    }
    // Each start picks a port again, so settings taken before a restart may name the wrong one.
    port_ = freePort();
    QStringList arguments{
        QStringLiteral("--no-defaults"),
        QStringLiteral("--datadir=") + data,
        QStringLiteral("--tmpdir=") + temporary,
        QStringLiteral("--port=%1").arg(port_),
        QStringLiteral("--bind-address=127.0.0.1"),
        QStringLiteral("--socket=") + dir_.filePath(QStringLiteral("mysqld.sock")),
        QStringLiteral("--pid-file=") + dir_.filePath(QStringLiteral("mysqld.pid")),
        QStringLiteral("--log-error=") + dir_.filePath(QStringLiteral("error.log")),
        QStringLiteral("--innodb-buffer-pool-size=32M"),
        QStringLiteral("--skip-log-bin")};
    // The server refuses to run as root unless told which user to be.
    arguments << QStringLiteral("--user=") + userName();
    // The caller's options come last, because the server lets a later value of an option override
    // an earlier one.
    arguments << options;
    server_.start(program({QStringLiteral("mariadbd"), QStringLiteral("mysqld")}), arguments);
    if (!server_.waitForStarted(10000)) {
        *error = QStringLiteral("mariadbd did not start: ") + server_.errorString();
        return false;
    }
    QString last;
    // Up to 300 attempts with a pause of 100 ms after each failure, so at least 30 seconds of
    // waiting unless the process ends sooner. The last client output is kept for the error text.
    for (int i = 0; i < 300; ++i) {
        if (server_.state() == QProcess::NotRunning) break;
        if (rootSql(QStringLiteral("SELECT 1"), &last)) {
            if (!installed_) {
                installed_ = true;
                return rootSql(QStringLiteral("CREATE USER 'polcaro'@'127.0.0.1' IDENTIFIED BY "
                                              "'%1'; GRANT ALL ON *.* TO 'polcaro'@'127.0.0.1';")
                                   .arg(password_),
                               error);
            }
            return true;
        }
        QThread::msleep(100);
    }
    // The server writes its messages to this file, so the reason for a failed start is taken from
    // its last 2000 bytes.
    QFile log(dir_.filePath(QStringLiteral("error.log")));
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("the private server did not answer: ") + last +
             QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
}

db::ConnectionSettings PrivateMariaDb::settings() const {
    db::ConnectionSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port_;
    s.user = QStringLiteral("polcaro");
    s.password = password_;
    return s;
}

}  // namespace polcaro::test
