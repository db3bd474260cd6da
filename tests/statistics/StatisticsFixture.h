#pragma once
// What the statistics tests share: one test database per executable, emptied between test
// functions; a data module ("workstation") on it with the tables open, the scripted dialogs,
// the statistics windows with a capturing previewer; rows inserted directly.

#include "CapturingPreviewer.h"
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "database/DataModule.h"
#include "statistics/StatisticsWindows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace polcaro::test {

// One workstation: its own connection, data module and windows.
struct Workstation {
    ScriptedDialogs dialogs;
    CapturingPreviewer previewer;
    QTemporaryDir folder;
    std::unique_ptr<db::TDataModule1> dm;
    std::unique_ptr<statistics::StatisticsWindows> windows;

    Workstation(const TestDatabase& database, const QDate& today) {
        dm = std::make_unique<ConnectedDataModule>(dialogs, database, folder.path());
        dm->openTables();
        windows = std::make_unique<statistics::StatisticsWindows>(*dm, dialogs, previewer, nullptr);
        for (statistics::StatisticsWindow* w :
             {static_cast<statistics::StatisticsWindow*>(&windows->authors()),
              static_cast<statistics::StatisticsWindow*>(&windows->persons()),
              static_cast<statistics::StatisticsWindow*>(&windows->lendings()),
              static_cast<statistics::StatisticsWindow*>(&windows->books())})
            w->setToday([today] { return today; });
    }
    ~Workstation() {
        windows.reset();
        dm.reset();
    }
};

class StatisticsFixture {
public:
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Workstation> ws;
    QDate today{2024, 3, 15};

    void createDatabase(const QString& label) { database = std::make_unique<TestDatabase>(label); }
    void dropDatabase() { database.reset(); }

    void start() {
        database->emptyTables();
        ws = std::make_unique<Workstation>(*database, today);
    }
    bool stop() {
        const bool used = ws->dialogs.allAnswersUsed() && ws->dialogs.said().isEmpty();
        ws.reset();
        return used;
    }

    // One row per entry of `values`, each a list of the `columns`' values.
    void insert(const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) const {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        for (const QVariantList& values : rows)
            database->admin().exec(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                                       .arg(table, columns.join(u','), marks.join(u',')),
                                   values);
    }

    qint64 count(const QString& sql) const {
        QSqlQuery q = database->admin().exec(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
};

// "SZOV = NUM" of every figure, in order.
inline QStringList lines(const statistics::Figures& figures) {
    QStringList out;
    for (const auto& f : figures) out << f.label + QStringLiteral(" = ") + f.num;
    return out;
}

// The NUM of the figure labelled `label`.
inline QString num(const statistics::Figures& figures, const QString& label) {
    for (const auto& f : figures)
        if (f.label == label) return f.num;
    return QStringLiteral("<none>");
}

}  // namespace polcaro::test
