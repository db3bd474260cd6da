#pragma once
// A TCP relay between the program and the test MariaDB that a test can cut and restore, as a
// stopped server or a broken network would, without stopping the shared test server. It runs
// on a thread of its own: the MySQL client blocks the test's thread while it waits for an
// answer, so the relay cannot share that thread's event loop.
//
// cut() ends every relayed connection (the server is gone) and refuses new ones until
// restore(); hold() keeps the connections but stops passing bytes, as a network that drops
// every packet would, until restore(). loseAnswerTo(query) lets the next text query of exactly
// that text (a "COMMIT") reach the server, swallows the server's answer to it and then cuts as
// cut() does: the statement was done, but the program never hears so.

#include "database/Connection.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QThread;

namespace polcaro::test {

class Relay;

class ServerProxy {
public:
    // Relays 127.0.0.1:port() to `target`'s server and port.
    explicit ServerProxy(const db::ConnectionSettings& target);
    ~ServerProxy();
    ServerProxy(const ServerProxy&) = delete;
    ServerProxy& operator=(const ServerProxy&) = delete;

    int port() const { return port_; }
    // `target` with the server and port replaced by the relay's.
    db::ConnectionSettings settings() const;

    void cut();
    void hold();
    void restore();
    void loseAnswerTo(const QByteArray& query);
    // Connections accepted so far.
    int accepted() const;

private:
    db::ConnectionSettings target_;
    std::unique_ptr<QThread> thread_;
    Relay* relay_ = nullptr;  // lives on thread_
    int port_ = 0;
};

}  // namespace polcaro::test
