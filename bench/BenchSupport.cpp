/*
 * Gives the measuring code its tools: server settings from the environment, connections, a wait
 * for the event loop to fall idle, a recorder of the SQL sent, and memory figures from /proc. A
 * recording runs from start() to stop(), which reads the statements back from the server's general
 * log; they can be saved to a file, loaded again and replayed over a plain QtSql connection. The
 * bare functions turn each QtSql error into an exception through one helper, while the replay
 * counts refused statements and goes on.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace polcaro::bench {
namespace {

// The key includes its colon: for "VmRSS:" the line "VmRSS:   123456 kB" gives 123456. An
// unreadable file or a missing key gives 0.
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
    // Trimming drops the line end of the password file, and with it any blanks around the
    // password.
    s.password = QString::fromUtf8(pw.readAll()).trimmed();
    if (withDatabase) s.database = env.value("POLCARO_BENCH_DATABASE", "polcaro_bench");
    return s;
}

std::unique_ptr<db::Connection> housekeepingConnection(const QString& name,
                                                       const db::ConnectionSettings& settings) {
    auto c = std::make_unique<db::Connection>(name);
    c->setSettings(settings);
    c->setNetworkTimeoutSeconds(kHousekeepingTimeoutSeconds);
    c->setLockWaitSeconds(600);
    c->connect();
    return c;
}

// QtSql keeps the connection registered under its name until removeDatabase() is called, which
// should happen only after the handles to it are gone.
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
    // Forward-only reading spares QtSql from caching rows for going back, so the copy made below
    // is the one that counts.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(sql, q.lastError());
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) fail(sql, q.lastError());
    QList<QVariantList> local;
    // Rows are appended to the caller's list, which is not cleared first. Without a list they are
    // still all kept until the function returns, so the cost of holding the result is measured
    // too.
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

namespace {

// Counts the events the program handles; a widget's own timer (a caret's blink) and a
// repeating timer's ticks are not work the user waits for.
class ActivityCounter : public QObject {
public:
    quint64 events = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            if (watched->isWidgetType()) return false;
            if (const auto* t = qobject_cast<QTimer*>(watched); t && !t->isSingleShot())
                return false;
        }
        // Returning false lets the event go on to its receiver; the filter only counts.
        ++events;
        return false;
    }
};

}  // namespace

// The quiet time is waited out but not reported: if the last event ends at 1200 ms and quietMs is
// 300, the loop leaves at about 1500 ms and the answer is 1200 ms, in nanoseconds.
qint64 runUntilIdle(const QElapsedTimer& clock, int quietMs) {
    ActivityCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    qint64 last = clock.nsecsElapsed();
    const qint64 quiet = qint64(quietMs) * 1000000;
    const qint64 limit = last + qint64(600) * 1000000000;
    for (;;) {
        const quint64 before = counter.events;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The clock is read after the events were handled, so the running time of a slow handler
        // is part of the answer.
        const qint64 now = clock.nsecsElapsed();
        if (counter.events != before)
            last = now;
        else if (now - last >= quiet || now > limit)
            break;
        else
            QThread::msleep(1);
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return last;
}

StatementRecorder::StatementRecorder() : adminName_(QStringLiteral("statement-recorder")) {
    admin_ = bareConnection(adminName_, serverSettings(false));
    // The recorder's own statements stay out of the log.
    bareExec(admin_, QStringLiteral("SET SESSION sql_log_off = 1"));
}

StatementRecorder::~StatementRecorder() {
    // A recording left on, for example by an exception between start() and stop(), is switched off
    // here. The query is run directly because bareExec() throws, which a destructor must not do.
    if (on_) {
        QSqlQuery q(admin_);
        q.exec(QStringLiteral("SET GLOBAL general_log = 0"));
    }
    // The member must let go of the connection first, or removeDatabase() warns that it is still
    // in use.
    admin_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(adminName_);
}

// The log is off while its target is set and its table emptied, so it begins with the step's own
// statements. The account needs the right to set global variables.
void StatementRecorder::start() {
    bareExec(admin_, QStringLiteral("SET GLOBAL general_log = 0"));
    bareExec(admin_, QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    bareExec(admin_, QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    bareExec(admin_, QStringLiteral("SET GLOBAL general_log = 1"));
    on_ = true;
}

QStringList StatementRecorder::stop() {
    // Switched off first, so that the CONNECTION_ID() queries below are not logged themselves.
    bareExec(admin_, QStringLiteral("SET GLOBAL general_log = 0"));
    on_ = false;
    // The sessions of this process that are open now (the program keeps its connections).
    QStringList ids;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name == adminName_) continue;
        // The false keeps QtSql from opening a connection that is closed. Sessions closed before
        // this point have no id here, so their statements are not answered.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen()) continue;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
            ids << QString::number(q.value(0).toLongLong());
    }
    QStringList statements;
    if (ids.isEmpty()) return statements;
    QSqlQuery q(admin_);
    q.setForwardOnly(true);
    // Prepared statements are taken from their Execute entries, which carry the bound values;
    // their Prepare entries are left out, so each run counts once.
    if (!q.exec(QStringLiteral("SELECT command_type, argument FROM mysql.general_log WHERE "
                               "thread_id IN (%1) AND command_type IN ('Query', 'Execute')")
                    .arg(ids.join(QLatin1Char(',')))))
        fail(QStringLiteral("general log"), q.lastError());
    while (q.next()) {
        const QString sql = q.value(1).toString();
        if (sql.startsWith(QLatin1String("SELECT CONNECTION_ID()"))) continue;
        statements << sql;
    }
    bareExec(admin_, QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    return statements;
}

void saveStatements(const QString& path, const QStringList& statements) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Writer and reader both use the default stream version, which follows the Qt version, so both
    // should run on the same Qt.
    QDataStream out(&f);
    out << statements;
}

QStringList loadStatements(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no statements in " + path.toStdString());
    QDataStream in(&f);
    QStringList statements;
    in >> statements;
    return statements;
}

int replayStatements(QSqlDatabase& db, const QStringList& statements) {
    int refused = 0;
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            // Only the first three refusals are printed, each cut to 200 characters of SQL, but
            // all of them are counted.
            if (++refused <= 3)
                std::fprintf(stderr, "replay refused: %s: %s\n", qPrintable(sql.left(200)),
                             qPrintable(q.lastError().text()));
            continue;
        }
        // The list lives for one statement, so one result at a time is held in memory.
        QList<QVariantList> rows;
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) row << q.value(i);
            rows << std::move(row);
        }
    }
    return refused;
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
