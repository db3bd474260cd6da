#pragma once
// Additive schema steps: what the program adds to a working database beyond its 21 tables.
//
// The 21 tables are never altered in a way an older copy of the program would notice: a step
// only creates a new table, adds an INVISIBLE column (not in `SELECT *`, not filled by an INSERT
// without a column list) or adds an index. Each step has a stable name and is recorded in the
// table `Polcaro_Sema` once it has run, and each of its changes first looks whether it is already
// there, so running the list again (or after a step was cut short) changes nothing.
//
// Workstations that start at the same moment run the list one at a time under the server's
// named lock, each reading the recorded steps again once it holds the lock, so every step runs
// once. A step that fails (an old server without invisible columns, a user without the ALTER
// right) stops the list there: the program goes on with what exists and says once what to ask
// the administrator.
//
// A later feature adds its step by appending one entry to the list in SchemaStepList.cpp.

#include "database/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace polcaro::db {

// One change a step makes; `isDone` looks whether it is there already (information_schema), so
// a step cut short half-way is finished by the next run without repeating what it did.
struct SchemaChange {
    QString statement;  // DDL, identifiers back-quoted, no user values
    std::function<bool(const Connection& c, const QString& database)> isDone;
};

struct SchemaStep {
    QString name;         // stable, recorded; never reused or renamed
    QString description;  // what the step adds, for the record
    std::vector<SchemaChange> changes;
};

// --- Building blocks for the step list --------------------------------------------------------

// CREATE TABLE IF NOT EXISTS `table` (body) as an InnoDB latin2 table.
SchemaChange createTableChange(const QString& table, const QString& columnsAndKeys);
// An INVISIBLE column `column` of `definition` (e.g. "BIGINT UNSIGNED NULL").
SchemaChange addInvisibleColumnChange(const QString& table, const QString& column,
                                      const QString& definition);
// The invisible auto-increment primary key `column` (the stable identity of a row).
SchemaChange addRowIdentityChange(const QString& table, const QString& column);
// A plain index `index` on `columns` (each back-quoted).
SchemaChange addIndexChange(const QString& table, const QString& index, const QStringList& columns);

// The ordered list of every step (SchemaStepList.cpp).
const std::vector<SchemaStep>& schemaSteps();

// The table that records the steps run.
inline constexpr const char* kSchemaStepTable = "Polcaro_Sema";

struct SchemaStepsOutcome {
    bool complete = true;  // every step of the list is recorded
    QStringList ran;       // names of the steps this run carried out
    QString failedStep;    // the step that could not run; empty when none failed
    QString serverError;   // the server's text for it
    int serverErrorCode = 0;
    bool lacksRights = false;  // the server refused for want of a right (else: server too old)

    // The one message for the user, naming what to ask the administrator; empty when complete.
    QString message(const QString& database, const QString& user) const;
};

class SchemaSteps {
public:
    // Runs on `connection`, connected to the working database.
    explicit SchemaSteps(const Connection& connection,
                         const std::vector<SchemaStep>& steps = schemaSteps());

    // How long a workstation waits for another one that is running the steps.
    void setLockWaitSeconds(int seconds) { lockWaitSeconds_ = seconds; }

    // Runs every step not yet recorded, in order; never throws for a step the server refuses
    // (that ends the run and is in the outcome). A lost connection still throws DbError.
    SchemaStepsOutcome run();

    // The names of the recorded steps (none when the record table does not exist).
    QStringList recorded() const;
    // Whether a step of the list is not recorded yet.
    bool hasPending() const;

private:
    void ensureRecordTable() const;
    void runStep(const SchemaStep& step) const;

    const Connection& c_;
    const std::vector<SchemaStep>& steps_;
    int lockWaitSeconds_ = 60;
};

// information_schema helpers the steps and the program's feature checks share.
bool tableExists(const Connection& c, const QString& database, const QString& table);
bool columnExists(const Connection& c, const QString& database, const QString& table,
                  const QString& column);
bool indexExists(const Connection& c, const QString& database, const QString& table,
                 const QString& index);
// The connection's current database (`SELECT DATABASE()`).
QString currentDatabase(const Connection& c);

}  // namespace polcaro::db

namespace polcaro {
class Dialogs;
}

namespace polcaro::db {

// After the login: runs the steps and, when one could not run, says so once ("Figyelem:"); the
// program goes on either way. Answers the outcome. The working connection only looks whether a
// step is pending; the steps run on a connection of their own with the same settings and a long
// network timeout, because a step on a large table (a key or an index over a million rows)
// takes longer than the working connection waits for an answer.
inline constexpr int kSchemaStepNetworkTimeoutSeconds = 4 * 3600;
SchemaStepsOutcome runSchemaStepsAfterLogin(const Connection& connection, Dialogs& dialogs);

}  // namespace polcaro::db
