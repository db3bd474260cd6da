#pragma once
// A fresh, uniquely named database on the test server with every table of the schema, created
// by the program's own statements and dropped when the fixture ends. The server address comes
// from the POLCARO_TEST_DB_* variables that scripts/test exports; without them the fixture
// throws with a clear message, so a missing server fails the test instead of skipping it.

#include "database/Connection.h"

#include <memory>

namespace polcaro::test {

class TestDatabase {
public:
    // `label` becomes part of the database name, so leftovers are recognisable.
    explicit TestDatabase(const QString& label, bool createTables = true);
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

private:
    QString name_;
    std::unique_ptr<db::Connection> admin_;
};

}  // namespace polcaro::test
