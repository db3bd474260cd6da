#include "TestDatabase.h"

#include "database/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <stdexcept>

namespace polcaro::test {

namespace {
int connections = 0;
}

db::ConnectionSettings TestDatabase::serverSettings() {
    const auto env = QProcessEnvironment::systemEnvironment();
    db::ConnectionSettings s;
    s.server = env.value(QStringLiteral("POLCARO_TEST_DB_HOST"));
    s.port = env.value(QStringLiteral("POLCARO_TEST_DB_PORT")).toInt();
    s.user = env.value(QStringLiteral("POLCARO_TEST_DB_USER"));
    const QString pwFile = env.value(QStringLiteral("POLCARO_TEST_DB_PASSWORD_FILE"));
    if (s.server.isEmpty() || s.port == 0 || s.user.isEmpty() || pwFile.isEmpty())
        throw std::runtime_error(
            "The test MariaDB server is not set: run the tests through scripts/test, or "
            "`scripts/mariadb-local start` and `eval \"$(scripts/mariadb-local env)\"`.");
    QFile f(pwFile);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the test server's password file.");
    s.password = QString::fromUtf8(f.readAll()).trimmed();
    return s;
}

TestDatabase::TestDatabase(const QString& label, bool createTables) {
    name_ = QStringLiteral("polcaro_test_%1_%2_%3")
                .arg(label)
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(1000000));
    admin_ = std::make_unique<db::Connection>(QStringLiteral("test-admin-%1").arg(++connections));
    admin_->setSettings(serverSettings());
    admin_->connect();
    admin_->execDirect(db::createDatabaseStatement(name_));
    if (createTables)
        for (const db::Table& t : db::schemaTables())
            admin_->execDirect(db::createTableStatement(name_, t));
    admin_->execDirect(QStringLiteral("USE ") + db::quoteIdentifier(name_));
}

TestDatabase::~TestDatabase() {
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

void TestDatabase::emptyTables() const {
    for (const db::Table& t : db::schemaTables())
        admin_->execDirect(QStringLiteral("DELETE FROM %1.%2")
                               .arg(db::quoteIdentifier(name_), db::quoteIdentifier(t.name)));
}

}  // namespace polcaro::test
