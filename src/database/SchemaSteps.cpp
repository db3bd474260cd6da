/*
 * Brings a database up to a list of additive DDL steps and records the finished ones by name, so
 * later starts can skip them. The builders pair a statement with an information_schema probe, and
 * runStep executes the statement when its probe finds nothing. run() compares the recorded names
 * with the list before taking any lock; if something is pending it takes the server's named lock,
 * reads the names again and works through the rest in list order. runSchemaStepsAfterLogin does
 * the cheap check on the working connection, hands the run to a second one and shows a failed
 * outcome to the user.
 */
#include "database/SchemaSteps.h"

#include "database/Schema.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>

namespace polcaro::db {

namespace {

QString q(const QString& identifier) {
    return quoteIdentifier(identifier);
}

// True when the query yields at least one row; the names being looked up are bound as parameters,
// so they need no quoting in the SQL.
bool anyRow(const Connection& c, const QString& sql, const QVariantList& params) {
    QSqlQuery query = c.exec(sql, params, QStringLiteral("schema"));
    return query.next();
}

// Server errors that mean "this user may not", as opposed to "this server cannot".
bool isRightsError(int code) {
    switch (code) {
        case 1044:  // access denied to the database
        case 1142:  // command denied to the user for the table
        case 1227:  // a privilege is needed
        case 1370:  // routine privilege
            return true;
        // A code outside the list, such as 1064 for a syntax error, leaves lacksRights false and
        // so selects the broader text in message().
        default:
            return false;
    }
}

}  // namespace

// --- Building blocks -------------------------------------------------------------------------

SchemaChange createTableChange(const QString& table, const QString& columnsAndKeys) {
    // The probe captures the table name by value because runStep calls it later, when the
    // reference parameter may no longer exist. The four-argument arg() fills the placeholders in
    // one pass, so a percent sign in the column body is not taken for a placeholder.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2) ENGINE = InnoDB DEFAULT CHARACTER "
                           "SET %3 COLLATE %4")
                .arg(q(table), columnsAndKeys, QLatin1String(kCharset), QLatin1String(kCollation)),
            [table](const Connection& c, const QString& db) { return tableExists(c, db, table); }};
}

SchemaChange addInvisibleColumnChange(const QString& table, const QString& column,
                                      const QString& definition) {
    // The definition goes in unquoted because it is SQL itself; "BIGINT UNSIGNED NULL" ends up as
    // "... BIGINT UNSIGNED NULL INVISIBLE". It must therefore come from code, not from input.
    return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 INVISIBLE")
                .arg(q(table), q(column), definition),
            [table, column](const Connection& c, const QString& db) {
                return columnExists(c, db, table, column);
            }};
}

SchemaChange addRowIdentityChange(const QString& table, const QString& column) {
    // Existing rows are numbered as the column is added; the key is not visible to `SELECT *`
    // nor taken by an INSERT without a column list, so older copies see the table as before.
    return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 BIGINT UNSIGNED NOT NULL AUTO_INCREMENT "
                           "INVISIBLE, ADD PRIMARY KEY (%2)")
                .arg(q(table), q(column)),
            [table, column](const Connection& c, const QString& db) {
                // Looking for the column alone is enough: the key is added by the same ALTER,
                // since the server demands that an AUTO_INCREMENT column be a key. The table must
                // not have a primary key yet.
                return columnExists(c, db, table, column);
            }};
}

SchemaChange addIndexChange(const QString& table, const QString& index,
                            const QStringList& columns) {
    // The names are quoted one by one before joining, so {A, B} becomes two identifiers and not
    // one containing a comma. The probe goes by index name, whatever columns that index covers.
    QStringList quoted;
    for (const QString& col : columns) quoted << q(col);
    return {QStringLiteral("ALTER TABLE %1 ADD INDEX %2 (%3)")
                .arg(q(table), q(index), quoted.join(QStringLiteral(", "))),
            [table, index](const Connection& c, const QString& db) {
                return indexExists(c, db, table, index);
            }};
}

// --- information_schema ----------------------------------------------------------------------

bool tableExists(const Connection& c, const QString& database, const QString& table) {
    return anyRow(c,
                  QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                 "AND TABLE_NAME = ?"),
                  {database, table});
}

bool columnExists(const Connection& c, const QString& database, const QString& table,
                  const QString& column) {
    return anyRow(c,
                  QStringLiteral("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
                                 "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                  {database, table, column});
}

bool indexExists(const Connection& c, const QString& database, const QString& table,
                 const QString& index) {
    // STATISTICS holds one row per indexed column, so an index over three columns matches three
    // rows; fetching the first settles the question.
    return anyRow(c,
                  QStringLiteral("SELECT 1 FROM information_schema.STATISTICS WHERE "
                                 "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND INDEX_NAME = ?"),
                  {database, table, index});
}

QString currentDatabase(const Connection& c) {
    QSqlQuery query = c.exec(QStringLiteral("SELECT DATABASE()"), {}, QStringLiteral("schema"));
    // DATABASE() is NULL when no database is selected, which comes out as an empty string here.
    return query.next() ? query.value(0).toString() : QString();
}

// --- The run ---------------------------------------------------------------------------------

SchemaSteps::SchemaSteps(const Connection& connection, const std::vector<SchemaStep>& steps)
    : c_(connection), steps_(steps) {}

QStringList SchemaSteps::recorded() const {
    QStringList names;
    // Selecting from a missing table would be a server error, so its absence is tested first and
    // means that no step has run yet.
    if (!tableExists(c_, currentDatabase(c_), QLatin1String(kSchemaStepTable))) return names;
    QSqlQuery query =
        c_.exec(QStringLiteral("SELECT `NEV` FROM %1").arg(q(QLatin1String(kSchemaStepTable))), {},
                QStringLiteral("schema"));
    while (query.next()) names << query.value(0).toString();
    return names;
}

// Works without the lock, so the answer can be outdated a moment later; run() reads the names
// again for that reason. Recorded names that are not in the list are ignored, and an empty list
// has nothing pending.
bool SchemaSteps::hasPending() const {
    const QStringList done = recorded();
    for (const SchemaStep& s : steps_)
        if (!done.contains(s.name)) return true;
    return false;
}

void SchemaSteps::ensureRecordTable() const {
    const SchemaChange change = createTableChange(
        QLatin1String(kSchemaStepTable),
        QStringLiteral("`NEV` VARCHAR(100) NOT NULL PRIMARY KEY, `LEIRAS` VARCHAR(300) NULL, "
                       "`IDOPONT` DATETIME NULL"));
    // With the table already present no CREATE is sent, so a user without that right can get past
    // this point.
    if (!change.isDone(c_, currentDatabase(c_))) c_.execDirect(change.statement, "schema");
}

// DDL commits implicitly and cannot be rolled back, so the step is recorded last, after its
// changes are in place. If a step of three changes was cut short after the second, the next run
// finds two probes true, executes the third and then records the name.
void SchemaSteps::runStep(const SchemaStep& step) const {
    const QString database = currentDatabase(c_);
    for (const SchemaChange& change : step.changes)
        if (!change.isDone(c_, database)) c_.execDirect(change.statement, step.name);
    // NEV is the primary key, so IGNORE leaves an existing record with its first time instead of
    // failing.
    c_.exec(
        QStringLiteral("INSERT IGNORE INTO %1 (`NEV`, `LEIRAS`, `IDOPONT`) VALUES (?, ?, NOW())")
            .arg(q(QLatin1String(kSchemaStepTable))),
        {step.name, step.description}, step.name);
}

SchemaStepsOutcome SchemaSteps::run() {
    SchemaStepsOutcome outcome;
    // Stands in for a step name until the first step starts, so a failure before that still has
    // something to report.
    QString current = QStringLiteral("(%1)").arg(QLatin1String(kSchemaStepTable));
    const auto refuse = [&](const DbError& e) {
        // Called from the catch block of run(), so this throw leaves run() altogether; other
        // errors are turned into an outcome.
        if (e.kind() == DbError::Kind::LostConnection) throw e;
        outcome.complete = false;
        outcome.failedStep = current;
        outcome.serverError =
            e.sqlError().databaseText().isEmpty() ? e.text() : e.sqlError().databaseText();
        outcome.serverErrorCode = e.serverErrorNumber();
        outcome.lacksRights = isRightsError(outcome.serverErrorCode);
    };

    // Nothing to do when every step is recorded: the common start of a workstation.
    QStringList done = recorded();
    const auto pending = [&] {
        for (const SchemaStep& s : steps_)
            if (!done.contains(s.name)) return true;
        return false;
    };
    if (!pending()) return outcome;

    // One workstation at a time; the others wait and then find the steps recorded.
    const QString lock = c_.rowLockName(QLatin1String(kSchemaStepTable), QStringLiteral("run"));
    QDeadlineTimer deadline{std::chrono::seconds(lockWaitSeconds_)};
    // The lock is tried at least once, even with a zero wait. With 60 seconds and a pause of 100
    // ms there are at most about 600 tries, after which the run gives up with nothing changed.
    while (!c_.tryLock(lock)) {
        if (deadline.hasExpired()) {
            outcome.complete = false;
            outcome.failedStep = current;
            outcome.serverError = QStringLiteral("egy másik munkaállomás még bővíti az adatbázist");
            return outcome;
        }
        QThread::msleep(100);
    }
    // Created after the lock is held, so the timeout return above does not release a lock it never
    // got. It covers the normal end, a refused step and a rethrown lost connection.
    const auto release = qScopeGuard([&] { c_.releaseLock(lock); });

    try {
        ensureRecordTable();
        done = recorded();
        for (const SchemaStep& step : steps_) {
            if (done.contains(step.name)) continue;
            // Set before the step runs so that refuse() can name it, while ran grows afterwards.
            // If B fails in A, B, C, the outcome has ran = {A} and failedStep = B, and C is not
            // attempted.
            current = step.name;
            runStep(step);
            outcome.ran << step.name;
        }
    } catch (const DbError& e) {
        refuse(e);
    }
    return outcome;
}

QString SchemaStepsOutcome::message(const QString& database, const QString& user) const {
    if (complete) return {};
    const QString after = QStringLiteral(
        " Addig a program a megszokott módon működik, de nem engedi azokat a műveleteket, "
        "amelyek egy több sorban is felvett könyvcímnél nem egyértelműek.");
    // Code 1142, for example, leads to the text that asks for rights alone; the other text asks
    // for a newer server as well. The server's own words are inserted in a single arg() pass, so
    // percent signs in them do no harm.
    if (lacksRights)
        return QStringLiteral(
                   "Az adatbázis bővítése (%1) nem futott le, mert a(z) %2 "
                   "felhasználónak nincs hozzá joga (%3). Kérje meg a rendszergazdát, "
                   "hogy adjon a felhasználónak CREATE, ALTER és INDEX jogot a(z) %4 "
                   "adatbázisra.")
                   .arg(failedStep, user, serverError, database) +
               after;
    return QStringLiteral(
               "Az adatbázis bővítése (%1) nem futott le (%2). Kérje meg a "
               "rendszergazdát, hogy a szerver legalább MariaDB 10.3 (vagy MySQL "
               "8.0.23) legyen, és a felhasználónak legyen CREATE, ALTER és INDEX joga "
               "a(z) %3 adatbázisra.")
               .arg(failedStep, serverError, database) +
           after;
}

}  // namespace polcaro::db

#include "common/Dialogs.h"

namespace polcaro::db {

SchemaStepsOutcome runSchemaStepsAfterLogin(const Connection& connection, Dialogs& dialogs) {
    SchemaStepsOutcome outcome;
    {
        // The inner block ends the wait cursor and the extra connection before the dialog opens.
        // An exception from it leaves the function without a dialog.
        WaitCursor wait(dialogs);
        if (!SchemaSteps(connection).hasPending()) return outcome;
        Connection own(QStringLiteral("polcaro-schema-steps"));
        own.setSettings(connection.settings());
        // This is the connection's own setting; the wait for another workstation inside run()
        // stays at the 60 seconds of SchemaSteps.
        own.setLockWaitSeconds(connection.lockWaitSeconds());
        own.setNetworkTimeoutSeconds(kSchemaStepNetworkTimeoutSeconds);
        own.connect();
        outcome = SchemaSteps(own).run();
    }
    if (!outcome.complete)
        dialogs.attention(
            outcome.message(connection.settings().database, connection.settings().user));
    return outcome;
}

}  // namespace polcaro::db
