#include "statistics/StatisticsRun.h"

#include "database/Connection.h"
#include "database/DataModule.h"
#include "database/ExactMatch.h"

#include <QRandomGenerator>

namespace polcaro::statistics {

namespace {

const QString kOperation = QStringLiteral("Statisztika");

// Rows per INSERT statement: four bound values each, well inside the server's limits.
constexpr size_t kRowsPerInsert = 100;

// The figures stored under `key` by multi-row INSERTs with bound values.
void insertRows(const db::Connection& connection, const Figures& figures, const QString& key) {
    for (size_t from = 0; from < figures.size(); from += kRowsPerInsert) {
        const size_t to = std::min(figures.size(), from + kRowsPerInsert);
        QStringList tuples;
        QVariantList values;
        values.reserve(qsizetype(4 * (to - from)));
        for (size_t i = from; i < to; ++i) {
            const Figure& f = figures[i];
            tuples << QStringLiteral("(?, ?, ?, ?)");
            values << f.label << f.num << f.az << key;
        }
        connection.exec(
            QStringLiteral("INSERT INTO `Stat_tmp` (`SZOV`, `NUM`, `AZ`, `KEYF`) VALUES ") +
                tuples.join(QStringLiteral(", ")),
            values, kOperation);
    }
}

}  // namespace

QString drawRunKey(const db::Connection& connection, const KeyDraw& draw) {
    for (;;) {
        const QString key = QString::number(draw(kRunKeyBound));
        // Exact: the key matches only itself, not a text the collation counts as equal.
        // EXISTS stops at the first row found.
        QVariantList params;
        const QString where = db::indexedExactMatch(QStringLiteral("`KEYF`"), key, params);
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM `Stat_tmp` WHERE %1)").arg(where), params,
            kOperation);
        if (q.next() && q.value(0).toInt() == 0) return key;
    }
}

StatisticsRun::StatisticsRun(db::TDataModule1& dataModule)
    : dm_(dataModule), draw_([](quint32 bound) {
          // The system source, not a generator seeded from the clock: two workstations opening
          // statistics in the same moment must not draw the same key.
          return QRandomGenerator::system()->bounded(bound);
      }) {}

StatisticsRun::~StatisticsRun() = default;

void StatisticsRun::showRunRows() {
    // Filter text and switch together: the rows are read once.
    dm_.tbl_Stat_tmp.restoreFilterState(
        {QStringLiteral("KEYF = '") + key_ + QLatin1Char('\''), true});
}

void StatisticsRun::begin(const Figures& figures) {
    end();
    db::TableDataset& rows = dm_.tbl_Stat_tmp;
    if (rows.isEditing()) rows.cancel();
    key_ = drawRunKey(dm_.UniConnection2, draw_);
    // The figures are stored together or not at all: a run cut short (a lost session, a store
    // given up) shows no figures rather than some of them, and leaves no rows behind.
    try {
        db::Transaction transaction(dm_.UniConnection2);
        insertRows(dm_.UniConnection2, figures, key_);
        transaction.commit();
    } catch (...) {
        // The grid shows the run's rows, none, never another run's; the key stays, so closing
        // deletes whatever a commit with a lost answer may have stored.
        try {
            showRunRows();
        } catch (...) {
        }
        throw;
    }
    showRunRows();
    rows.first();
}

void StatisticsRun::end() {
    if (key_.isEmpty()) return;
    db::TableDataset& rows = dm_.tbl_Stat_tmp;
    if (rows.isEditing()) rows.cancel();
    // The key is kept until its rows are gone: a delete that failed is tried again by the next
    // end() (the next run's begin, or the window's destruction).
    QVariantList params;
    const QString where = db::indexedExactMatch(QStringLiteral("`KEYF`"), key_, params);
    dm_.UniConnection2.exec(QStringLiteral("DELETE FROM `Stat_tmp` WHERE ") + where, params,
                            kOperation);
    key_.clear();
    // Filter off and its text emptied, the rows read again (once).
    const bool wasFiltered = rows.isFiltered();
    rows.restoreFilterState({QString(), false});
    if (!wasFiltered) rows.refresh();
}

}  // namespace polcaro::statistics
