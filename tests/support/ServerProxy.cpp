/*
 * Relays TCP bytes between local clients and the target server, with faults a test can switch on.
 * ServerProxy lives on the test's thread and sends its commands through onThread() to Relay, which
 * owns the sockets on a second thread. There accept() pairs a client with a new upstream socket
 * and pass() moves bytes in either direction. The flags of hold() and loseAnswerTo() are read in
 * pass(), so they need no lock: both sides run on the relay thread.
 */
#include "ServerProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <stdexcept>

namespace polcaro::test {

// The relay's objects, all on the relay thread.
class Relay : public QObject {
public:
    Relay(QString host, int port) : host_(std::move(host)), port_(port) {}

    // Returns the port listened on, or 0 on failure. Port 0 lets the system choose; restore()
    // passes the earlier port, so settings already handed out stay valid.
    int listen(quint16 port) {
        if (!server_) {
            server_ = new QTcpServer(this);
            connect(server_, &QTcpServer::newConnection, this, &Relay::accept);
        }
        if (!server_->listen(QHostAddress::LocalHost, port)) return 0;
        return server_->serverPort();
    }

    void cut() {
        held_ = false;
        losingAnswerOf_ = nullptr;
        server_->close();
        const auto pairs = pairs_;
        // Emptied before the aborts: abort() can emit disconnected, whose handler searches pairs_
        // and must find nothing left to close.
        pairs_.clear();
        for (const Pair& p : pairs) {
            p.client->abort();
            p.server->abort();
            p.client->deleteLater();
            p.server->deleteLater();
        }
    }
    void hold() { held_ = true; }
    void loseAnswerTo(const QByteArray& query) { loseAnswerTo_ = query; }
    bool restore(quint16 port) {
        held_ = false;
        // Bytes that arrived while held pass now.
        for (const Pair& p : pairs_) {
            pass(p.client, p.server);
            pass(p.server, p.client);
        }
        // After hold() the server still listens and nothing more is needed; after cut() it has to
        // listen again.
        return server_->isListening() || listen(port) != 0;
    }

    std::atomic<int> accepted{0};

private:
    struct Pair {
        QTcpSocket* client;
        QTcpSocket* server;
    };

    void accept() {
        while (QTcpSocket* client = server_->nextPendingConnection()) {
            ++accepted;
            auto* upstream = new QTcpSocket(this);
            client->setParent(this);
            pairs_.append(Pair{client, upstream});
            connect(client, &QTcpSocket::readyRead, this, [=, this] { pass(client, upstream); });
            connect(upstream, &QTcpSocket::readyRead, this, [=, this] { pass(upstream, client); });
            // Bytes a client sends before the upstream connection is up stay in its socket,
            // because pass() returns early; this signal moves them on.
            connect(upstream, &QTcpSocket::connected, this, [=, this] { pass(client, upstream); });
            // Either side's end closes both. The pair is removed first, so the second socket's
            // signal finds no pair and does nothing.
            auto end = [=, this] {
                for (qsizetype i = 0; i < pairs_.size(); ++i)
                    if (pairs_[i].client == client) {
                        pairs_.removeAt(i);
                        client->disconnectFromHost();
                        upstream->disconnectFromHost();
                        client->deleteLater();
                        upstream->deleteLater();
                        break;
                    }
            };
            connect(client, &QTcpSocket::disconnected, this, end);
            connect(upstream, &QTcpSocket::disconnected, this, end);
            upstream->connectToHost(host_, quint16(port_));
        }
    }

    void pass(QTcpSocket* from, QTcpSocket* to) {
        if (held_ || to->state() != QAbstractSocket::ConnectedState) return;
        if (from == losingAnswerOf_) {
            // The server has done the request and answered: the answer goes nowhere.
            from->readAll();
            cut();
            return;
        }
        const QByteArray bytes = from->readAll();
        if (!loseAnswerTo_.isEmpty() && holdsQuery(bytes, loseAnswerTo_)) {
            // Cleared at the match, so a later identical query passes normally. The query came
            // from the client, so `to` is the server socket whose answer is to be swallowed.
            loseAnswerTo_.clear();
            losingAnswerOf_ = to;
        }
        if (!bytes.isEmpty()) to->write(bytes);
    }

    // Whether `bytes` hold a whole text query packet (COM_QUERY) of exactly `query`, letter case
    // ignored: the 3-byte length, sequence number 0, command 3 and the text.
    static bool holdsQuery(const QByteArray& bytes, const QByteArray& query) {
        // The length counts the command byte too: for "COMMIT" it is 6 + 1 = 7, so the header is
        // 07 00 00 00 03.
        const qsizetype length = query.size() + 1;
        const char header[] = {char(length & 0xFF), char((length >> 8) & 0xFF),
                               char((length >> 16) & 0xFF), 0, 3};
        const QByteArray packet = QByteArray(header, sizeof header);
        // The header bytes may also turn up inside other data, so the search goes on from the next
        // byte when the text does not match.
        for (qsizetype at = bytes.indexOf(packet); at >= 0; at = bytes.indexOf(packet, at + 1))
            if (bytes.mid(at + 5, query.size()).compare(query, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    QString host_;
    int port_;
    QTcpServer* server_ = nullptr;
    QList<Pair> pairs_;
    bool held_ = false;
    QByteArray loseAnswerTo_;
    QTcpSocket* losingAnswerOf_ = nullptr;  // the server side whose next answer is lost
};

namespace {
// Runs `f` on the relay's thread and waits for its result. The wait is what allows capturing
// locals by reference. Calling this from the relay thread itself would deadlock, and `f` must
// return a value, hence the `return 0` in the callers.
template <class F>
auto onThread(Relay* relay, F f) {
    decltype(f()) result{};
    QMetaObject::invokeMethod(relay, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}
}  // namespace

ServerProxy::ServerProxy(const db::ConnectionSettings& target)
    : target_(target), thread_(std::make_unique<QThread>()) {
    thread_->start();
    relay_ = new Relay(target.server, target.port);
    relay_->moveToThread(thread_.get());
    port_ = onThread(relay_, [this] { return relay_->listen(0); });
    if (port_ == 0) throw std::runtime_error("The test relay cannot listen.");
}

ServerProxy::~ServerProxy() {
    // The relay and its sockets belong to the relay thread, so they are deleted there, while its
    // event loop still runs; only then is the thread stopped.
    onThread(relay_, [this] {
        delete relay_;
        return 0;
    });
    thread_->quit();
    thread_->wait();
}

db::ConnectionSettings ServerProxy::settings() const {
    db::ConnectionSettings s = target_;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port_;
    return s;
}

void ServerProxy::cut() {
    onThread(relay_, [this] {
        relay_->cut();
        return 0;
    });
}

void ServerProxy::hold() {
    onThread(relay_, [this] {
        relay_->hold();
        return 0;
    });
}

void ServerProxy::restore() {
    if (!onThread(relay_, [this] { return relay_->restore(quint16(port_)); }))
        throw std::runtime_error("The test relay cannot listen again on its port.");
}

void ServerProxy::loseAnswerTo(const QByteArray& query) {
    onThread(relay_, [this, query] {
        relay_->loseAnswerTo(query);
        return 0;
    });
}

int ServerProxy::accepted() const {
    // Read directly from the test's thread, which the atomic counter allows.
    return relay_->accepted.load();
}

}  // namespace polcaro::test
