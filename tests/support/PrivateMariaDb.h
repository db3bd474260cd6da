#pragma once
// A MariaDB server of the test's own: a fresh data folder in a temporary folder, a free port on
// 127.0.0.1 and the user "polcaro" with a random password and every right. For tests that need
// a server started with options of their own (certificates, for example). Stopped when the
// object goes.

#include "database/Connection.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace polcaro::test {

class PrivateMariaDb {
public:
    PrivateMariaDb();
    ~PrivateMariaDb();

    // Starts the server with `options` added to its command line (it is stopped first when it
    // runs). False, with the reason in *error, when it does not start.
    bool start(const QStringList& options, QString* error);
    void stop();

    // Settings that reach the server as "polcaro", with no database chosen.
    db::ConnectionSettings settings() const;
    // Runs SQL as the server's root through its socket; false with the output in *error.
    bool rootSql(const QString& sql, QString* error) const;
    // A folder that lives as long as the server (for certificates and the like).
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QString password_;
    int port_ = 0;
    bool installed_ = false;
};

}  // namespace polcaro::test
