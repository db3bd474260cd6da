#pragma once
// A Z39.50 and SRU server for the record lookup tests: Zebra (zebrasrv of idzebra-2.0) on 127.0.0.1,
// in a folder of its own, indexing the MARC21 and UNIMARC records a test gives it (ISBN,
// title and author searchable, Hungarian letters folded to lower case), and a listening
// socket that accepts connections and never answers (a catalogue that hangs). Failing to set
// up or start throws, so a test never passes without its server.

#include "common/Settings.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace polcaro::test {

class ZebraServer {
public:
    ZebraServer();
    ~ZebraServer();
    ZebraServer(const ZebraServer&) = delete;
    ZebraServer& operator=(const ZebraServer&) = delete;

    // Indexes ISO 2709 records into `database` (before start()); `unimarc` picks the UNIMARC
    // tags.
    void addRecords(const QString& database, bool unimarc, const QByteArray& iso2709);
    // Starts the server on a free port and waits until it accepts connections.
    void start();
    int port() const { return port_; }
    // A lookup target for one of its databases, over Z39.50 or SRU ("sru": MARC21 only).
    LookupTarget target(const QString& name, const QString& database, const QString& syntax,
                        const QString& charset = {},
                        const QString& protocol = QStringLiteral("z3950")) const;

    // A port on 127.0.0.1 that nothing listens on at the moment.
    static int freePort();

private:
    void run(const QStringList& arguments) const;

    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
    int files_ = 0;
};

// A socket on 127.0.0.1 that takes connections (the system's backlog completes them) and
// never sends a byte.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace polcaro::test
