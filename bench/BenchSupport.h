#pragma once
// What the measuring processes share: the server settings from the environment, a plain QtSql
// connection with no program logic, the dialogs that answer without a user, the process's
// memory figures and a clock.

#include "common/Dialogs.h"
#include "database/Connection.h"
#include "printing/ReportPreviewer.h"

#include <QSqlDatabase>

namespace polcaro::bench {

// The bench database's name, its server and credentials (POLCARO_TEST_DB_* variables, as
// scripts/mariadb-local env prints them; POLCARO_BENCH_DATABASE, default "polcaro_bench").
db::ConnectionSettings serverSettings(bool withDatabase);

// A QMYSQL connection of QtSql alone, named `name`, to `settings`. Throws on failure.
QSqlDatabase bareConnection(const QString& name, const db::ConnectionSettings& settings);
// Runs `sql` with positional values on `db` and reads every row's every value into memory, as
// a client holding the result would. Answers the number of rows. Throws on failure.
int bareRead(QSqlDatabase& db, const QString& sql, const QVariantList& params = {},
             QList<QVariantList>* rows = nullptr);
void bareExec(QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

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
