/*
 * Creates a database of its own for a test, opens connections to it and drops it at the end. The
 * constructor opens the administrative connection, creates the database and its tables, selects it
 * and then runs the schema steps. That same connection later kills sessions, empties tables and
 * drops the database, while connect() gives tests separate connections.
 */
#include "TestDatabase.h"

#include "database/Schema.h"
#include "database/SchemaSteps.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <stdexcept>

namespace polcaro::test {

namespace {
// Shared by all fixtures of the process, so administrative and test connections get differing
// names.
int connections = 0;
}

db::ConnectionSettings TestDatabase::serverSettings() {
    const auto env = QProcessEnvironment::systemEnvironment();
    db::ConnectionSettings s;
    s.server = env.value(QStringLiteral("POLCARO_TEST_DB_HOST"));
    s.port = env.value(QStringLiteral("POLCARO_TEST_DB_PORT")).toInt();
    s.user = env.value(QStringLiteral("POLCARO_TEST_DB_USER"));
    const QString pwFile = env.value(QStringLiteral("POLCARO_TEST_DB_PASSWORD_FILE"));
    // toInt() gives 0 for a missing or non-numeric port, so one check covers both.
    if (s.server.isEmpty() || s.port == 0 || s.user.isEmpty() || pwFile.isEmpty())
        throw std::runtime_error(
            "The test MariaDB server is not set: run the tests through scripts/test, or "
            "`scripts/mariadb-local start` and `eval \"$(scripts/mariadb-local env)\"`.");
    QFile f(pwFile);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the test server's password file.");
    // Trimming removes the newline that usually ends such a file, but also blanks at either end of
    // the password.
    s.password = QString::fromUtf8(f.readAll()).trimmed();
    return s;
}

TestDatabase::TestDatabase(const QString& label, bool createTables, SchemaStepsRun steps)
    : TestDatabase(label, createTables, QString(), steps) {}

TestDatabase::TestDatabase(const QString& label, bool createTables, const QString& charset,
                           SchemaStepsRun steps) {
    // Label "loans" in process 4242 may give polcaro_test_loans_4242_17. MariaDB allows 64
    // characters in a name, so with a seven-digit process id and a six-digit number, 36 remain for
    // the label.
    name_ = QStringLiteral("polcaro_test_%1_%2_%3")
                .arg(label)
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(1000000));
    admin_ = std::make_unique<db::Connection>(QStringLiteral("test-admin-%1").arg(++connections));
    admin_->setSettings(serverSettings());
    admin_->connect();
    if (charset.isEmpty()) {
        admin_->execDirect(db::createDatabaseStatement(name_));
    } else {
        admin_->execDirect(QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2")
                               .arg(db::quoteIdentifier(name_), charset));
    }
    // remove() below matches this text exactly, so it has to stay identical to the clause in the
    // table statements; where it is not found, the statement runs unchanged.
    const QString ownCharset = QStringLiteral(" DEFAULT CHARACTER SET %1 COLLATE %2")
                                   .arg(QLatin1String(db::kCharset), QLatin1String(db::kCollation));
    if (createTables)
        for (const db::Table& t : db::schemaTables()) {
            QString sql = db::createTableStatement(name_, t);
            // Tables made without a character set take the database's default.
            if (!charset.isEmpty()) sql.remove(ownCharset);
            admin_->execDirect(sql);
        }
    // SchemaSteps gets only the connection, so the database must be selected before the steps run.
    admin_->execDirect(QStringLiteral("USE ") + db::quoteIdentifier(name_));
    if (createTables && steps == SchemaStepsRun::Run) {
        const db::SchemaStepsOutcome outcome = db::SchemaSteps(*admin_).run();
        if (!outcome.complete)
            throw std::runtime_error("The schema steps failed on the test database: " +
                                     outcome.serverError.toStdString());
    }
}

TestDatabase::~TestDatabase() {
    // An exception leaving a destructor would end the whole test program, so a failed drop is
    // ignored.
    try {
        admin_->execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + db::quoteIdentifier(name_));
    } catch (...) {
    }
}

db::ConnectionSettings TestDatabase::settings() const {
    db::ConnectionSettings s = serverSettings();
    s.database = name_;
    return s;
}

std::unique_ptr<db::Connection> TestDatabase::connect(int lockWaitSeconds) const {
    auto c = std::make_unique<db::Connection>(QStringLiteral("test-conn-%1").arg(++connections));
    c->setSettings(settings());
    c->setLockWaitSeconds(lockWaitSeconds);
    c->connect();
    return c;
}

qint64 TestDatabase::sessionId(const db::Connection& connection) {
    // Asked over the connection itself, so its session must still be alive; for a later kill, read
    // the id beforehand and use killSession().
    QSqlQuery q = connection.exec(QStringLiteral("SELECT CONNECTION_ID()"));
    q.next();
    return q.value(0).toLongLong();
}

void TestDatabase::kill(const db::Connection& connection) const {
    killSession(sessionId(connection));
}

void TestDatabase::killSession(qint64 id) const {
    admin_->execDirect(QStringLiteral("KILL CONNECTION %1").arg(id));
    // KILL returns before the session is gone; wait until the server has let it go.
    for (int i = 0; i < 200; ++i) {
        QSqlQuery q = admin_->exec(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"),
            {id});
        q.next();
        if (q.value(0).toInt() == 0) return;
        // At most 200 rounds of 10 ms, about two seconds plus the queries; after that the method
        // returns even if the session is still listed.
        QThread::msleep(10);
    }
}

// DELETE, unlike TRUNCATE, leaves auto-increment counters where they are, so new rows do not start
// again from the first id.
void TestDatabase::emptyTables() const {
    // The step record stays: it tells what the tables have, not what they hold. The tables the
    // steps added are emptied with the 21.
    for (const db::Table& t : db::schemaTables())
        admin_->execDirect(QStringLiteral("DELETE FROM %1.%2")
                               .arg(db::quoteIdentifier(name_), db::quoteIdentifier(t.name)));
    // Asks which of these tables exist, because a DELETE on a missing one would fail, as can
    // happen in a database whose steps were not run.
    QSqlQuery added = admin_->exec(
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                       "AND TABLE_NAME IN ('Kolcsonzes_Beallitas', 'Felszolitas')"),
        {name_});
    // The names are all read before the first DELETE goes out on the same connection.
    QStringList tables;
    while (added.next()) tables << added.value(0).toString();
    for (const QString& t : tables)
        admin_->execDirect(QStringLiteral("DELETE FROM %1.%2")
                               .arg(db::quoteIdentifier(name_), db::quoteIdentifier(t)));
}

}  // namespace polcaro::test
