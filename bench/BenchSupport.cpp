#include "BenchSupport.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <stdexcept>

namespace polcaro::bench {
namespace {

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

[[noreturn]] void fail(const QString& what, const QSqlError& error) {
    throw std::runtime_error(QString(what + QStringLiteral(": ") + error.text()).toStdString());
}

}  // namespace

db::ConnectionSettings serverSettings(bool withDatabase) {
    const auto env = QProcessEnvironment::systemEnvironment();
    db::ConnectionSettings s;
    s.server = env.value("POLCARO_TEST_DB_HOST", "127.0.0.1");
    s.port = env.value("POLCARO_TEST_DB_PORT", "33306").toInt();
    s.user = env.value("POLCARO_TEST_DB_USER", "polcaro");
    QFile pw(env.value("POLCARO_TEST_DB_PASSWORD_FILE"));
    if (!pw.open(QIODevice::ReadOnly))
        throw std::runtime_error("Set the server with: eval \"$(scripts/mariadb-local env)\"");
    s.password = QString::fromUtf8(pw.readAll()).trimmed();
    if (withDatabase) s.database = env.value("POLCARO_BENCH_DATABASE", "polcaro_bench");
    return s;
}

QSqlDatabase bareConnection(const QString& name, const db::ConnectionSettings& s) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(s.server);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(s.database);
    if (!db.open()) fail(QStringLiteral("connect"), db.lastError());
    return db;
}

int bareRead(QSqlDatabase& db, const QString& sql, const QVariantList& params,
             QList<QVariantList>* rows) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(sql, q.lastError());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) fail(sql, q.lastError());
    QList<QVariantList> local;
    QList<QVariantList>& out = rows ? *rows : local;
    const int columns = q.record().count();
    int n = 0;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) row << q.value(i);
        out << std::move(row);
        ++n;
    }
    return n;
}

void bareExec(QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) fail(sql, q.lastError());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) fail(sql, q.lastError());
}

long residentKb() {
    return statusKb("VmRSS:");
}

long peakKb() {
    return statusKb("VmHWM:");
}

void resetPeak() {
    // Writing 5 to clear_refs resets the peak resident size to the present one.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void QuietDialogs::message(const QString& caption, const QString& text) {
    std::fprintf(stderr, "message: %s %s\n", qPrintable(caption), qPrintable(text));
}

}  // namespace polcaro::bench
