#pragma once
// What the master data tests share: one test database per executable, emptied between test
// functions; a fresh data module on it with the tables and the local store open; the scripted
// dialogs; and every master data window, created as the program creates them.

#include "DataModuleFixture.h"
#include "database/DataModule.h"
#include "masterdata/MasterDataWindows.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace polcaro::test {

// The scripted dialogs, also noting each file dialog's caption and filters.
class FixtureDialogs : public ScriptedDialogs {
public:
    QStringList fileDialogs;
    QString openFileName(const QString& caption, const QStringList& filters,
                         const QString& directory) override {
        fileDialogs << caption + QLatin1Char(' ') + filters.join(QStringLiteral(";;"));
        return ScriptedDialogs::openFileName(caption, filters, directory);
    }
};

class MasterDataFixture : public DataModuleFixture<FixtureDialogs> {
public:
    std::unique_ptr<masterdata::MasterDataWindows> windows;

    void start() {
        startDataModule();
        dm->openTables();
        dm->openConfig();
        windows = std::make_unique<masterdata::MasterDataWindows>(*dm, *dialogs, nullptr);
    }

    // Returns false when a queued answer was left unused.
    bool stop() {
        windows.reset();
        return stopDataModule();
    }

    // A row stored through the dataset, as another window would store it.
    static void store(db::TableDataset& table, const QStringList& columns,
                      const QStringList& values) {
        QVERIFY(table.append());
        for (qsizetype i = 0; i < columns.size(); ++i) table.field(columns[i]).setString(values[i]);
        QVERIFY(table.post());
    }

    // The titles of a grid's visible columns, in the order shown.
    static QStringList visibleTitles(const QTableView& grid) {
        QStringList titles;
        const QHeaderView* h = grid.horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (!grid.isColumnHidden(logical))
                titles << grid.model()->headerData(logical, Qt::Horizontal).toString();
        }
        return titles;
    }

    // One column of every row of a table, in the server's order by `order`.
    QStringList column(const QString& table, const QString& column,
                       const QString& order = {}) const {
        QSqlQuery q =
            database->admin().exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                       .arg(column, table, order.isEmpty() ? column : order));
        QStringList out;
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return out;
    }
};

// Runs `inside` once the modal window opened next is showing (the test goes on inside its
// event loop); `inside` must close it.
inline void whileModal(std::function<void()> inside) {
    QTimer::singleShot(0, [inside = std::move(inside)] { inside(); });
}

}  // namespace polcaro::test
