#pragma once
// What the measuring processes share: the server settings from the environment, a plain QtSql
// connection with no program logic, the dialogs that answer without a user, the process's
// memory figures and a clock.

#include "common/Dialogs.h"
#include "database/Connection.h"
#include "printing/ReportPreviewer.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

namespace polcaro::bench {

// The bench database's name, its server and credentials (POLCARO_TEST_DB_* variables, as
// scripts/mariadb-local env prints them; POLCARO_BENCH_DATABASE, default "polcaro_bench").
db::ConnectionSettings serverSettings(bool withDatabase);

// How long the benchmark's own housekeeping connections (the generator, the database copies)
// wait for one statement: at ten times the default library a single statement (the lent flag
// UPDATE over a million books, a copy of the book table) runs for minutes, far past the
// program's network timeout.
inline constexpr int kHousekeepingTimeoutSeconds = 6 * 3600;
// A connection of the program's own kind for that housekeeping, connected, with that timeout.
std::unique_ptr<db::Connection> housekeepingConnection(const QString& name,
                                                       const db::ConnectionSettings& settings);

// A QMYSQL connection of QtSql alone, named `name`, to `settings`. Throws on failure.
QSqlDatabase bareConnection(const QString& name, const db::ConnectionSettings& settings);
// Runs `sql` with positional values on `db` and reads every row's every value into memory, as
// a client holding the result would. Answers the number of rows. Throws on failure.
int bareRead(QSqlDatabase& db, const QString& sql, const QVariantList& params = {},
             QList<QVariantList>* rows = nullptr);
void bareExec(QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// Runs the event loop until the program is idle: no event handled for `quietMs` (a caret's
// blink and repeating timers aside). Answers the moment, on `clock`, at which the last event
// handled had finished: what the user waits for, whatever the program left queued or deferred.
qint64 runUntilIdle(const QElapsedTimer& clock, int quietMs = 300);

// The statements the program sends during a step, taken from the server's general log (every
// session of this process, as the server received them, values in place), so they can be sent
// again through the bare client. The log is the server's own, switched on only for the step.
class StatementRecorder {
public:
    StatementRecorder();
    ~StatementRecorder();
    void start();
    // Switches the log off and answers the statements of this process's open connections.
    QStringList stop();

private:
    QSqlDatabase admin_;
    QString adminName_;
    bool on_ = false;
};
void saveStatements(const QString& path, const QStringList& statements);
QStringList loadStatements(const QString& path);
// Sends every statement through `db` and reads every row's every value into memory. Answers
// the number of statements the server refused (each reported on standard error).
int replayStatements(QSqlDatabase& db, const QStringList& statements);

// VmRSS and VmHWM of this process in kB; resetPeak() makes the peak the present size.
long residentKb();
long peakKb();
void resetPeak();

// Answers every prompt with `answer`, every question with Yes, cancels file choices and writes
// messages to standard error.
class QuietDialogs : public Dialogs {
public:
    QString answer;
    void message(const QString& caption, const QString& text) override;
    bool question(const QString&, const QString&) override { return true; }
    std::optional<QString> prompt(const QString&, const QString&, const QString&) override {
        return answer;
    }
    QString openFileName(const QString&, const QStringList&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QStringList&, const QString&, QString*) override {
        return {};
    }
    void beginWait() override {}
    void endWait() override {}
};

class NoPreview : public printing::ReportPreviewer {
public:
    void preview(const printing::PageModel&, const QString&) override {}
};

}  // namespace polcaro::bench
