#pragma once
// A fresh, uniquely named database on the test server with every table of the schema, created
// by the program's own statements and dropped when the fixture ends. The server address comes
// from the POLCARO_TEST_DB_* variables that scripts/test exports; without them the fixture
// throws with a clear message, so a missing server fails the test instead of skipping it.

#include "database/Connection.h"

#include <memory>

namespace polcaro::test {

// Whether the program's schema steps have run on the tables, as the program's login runs them;
// `NotRun` is a database whose steps could not run (an old server, a user without ALTER).
enum class SchemaStepsRun { Run, NotRun };

class TestDatabase {
public:
    // `label` becomes part of the database name, so leftovers are recognisable. The tables,
    // when created, get the schema steps unless `steps` says otherwise.
    explicit TestDatabase(const QString& label, bool createTables = true,
                          SchemaStepsRun steps = SchemaStepsRun::Run);
    // A database made beforehand with another default character set (a hosting panel's
    // utf8mb4): the database and, when `createTables`, every table of the schema take
    // `charset` instead of latin2.
    TestDatabase(const QString& label, bool createTables, const QString& charset,
                 SchemaStepsRun steps = SchemaStepsRun::Run);
    ~TestDatabase();

    const QString& name() const { return name_; }
    // Settings that reach this database.
    db::ConnectionSettings settings() const;
    // Settings of the server with no database chosen.
    static db::ConnectionSettings serverSettings();

    // A new connection to this database (another "workstation").
    std::unique_ptr<db::Connection> connect(int lockWaitSeconds = 1) const;
    // Deletes every row of every table.
    void emptyTables() const;
    // The administrative connection of the fixture.
    db::Connection& admin() const { return *admin_; }
    // Ends the server session of `connection` from the administrative connection, as a
    // restart or an administrator's KILL would.
    void kill(const db::Connection& connection) const;
    // The same for the server session `id` (sessionId() of a connection, read beforehand).
    void killSession(qint64 id) const;
    // The server's id of the session of `connection`.
    static qint64 sessionId(const db::Connection& connection);

private:
    QString name_;
    std::unique_ptr<db::Connection> admin_;
};

}  // namespace polcaro::test
