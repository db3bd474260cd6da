#pragma once
// Ends a connection's server session from the administrative connection right before the
// connection's Nth statement from now, as a server restart or an administrator's KILL would in
// the middle of an operation. Counting starts when the killer is made; it is disarmed when it
// ends.

#include "TestDatabase.h"

namespace polcaro::test {

class SessionKiller {
public:
    SessionKiller(const TestDatabase& database, db::Connection& connection, int nth)
        : connection_(connection) {
        const qint64 id = TestDatabase::sessionId(connection);
        connection.setBeforeStatement([this, &database, id, nth](const QString&) {
            if (++count_ != nth) return;
            fired_ = true;
            database.killSession(id);
        });
    }
    ~SessionKiller() { connection_.setBeforeStatement({}); }
    SessionKiller(const SessionKiller&) = delete;
    SessionKiller& operator=(const SessionKiller&) = delete;

    // Whether the operation reached the Nth statement.
    bool fired() const { return fired_; }

private:
    db::Connection& connection_;
    int count_ = 0;
    bool fired_ = false;
};

}  // namespace polcaro::test
