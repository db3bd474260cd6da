#include "statistics/StatisticsRun.h"

#include "database/Connection.h"
#include "database/DataModule.h"

#include <QRandomGenerator>

namespace polcaro::statistics {

QString drawRunKey(const db::Connection& connection, const KeyDraw& draw) {
    for (;;) {
        const QString key = QString::number(draw(kRunKeyBound));
        // BINARY: the key matches only itself, not a text the collation counts as equal.
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT COUNT(*) FROM `Stat_tmp` WHERE BINARY `KEYF` = ?"), {key},
            QStringLiteral("Statisztika"));
        if (q.next() && q.value(0).toLongLong() == 0) return key;
    }
}

StatisticsRun::StatisticsRun(db::TDataModule1& dataModule)
    : dm_(dataModule), draw_([](quint32 bound) {
          // The system source, not a generator seeded from the clock: two workstations opening
          // statistics in the same moment must not draw the same key.
          return QRandomGenerator::system()->bounded(bound);
      }) {}

StatisticsRun::~StatisticsRun() = default;

void StatisticsRun::begin(const Figures& figures) {
    end();
    db::TableDataset& rows = dm_.tbl_Stat_tmp;
    key_ = drawRunKey(dm_.UniConnection2, draw_);
    rows.setFilter(QStringLiteral("KEYF = '") + key_ + QLatin1Char('\''));
    rows.setFiltered(true);
    // The figures are stored together or not at all: a run cut short (a lost session, a store
    // given up) shows no figures rather than some of them, and leaves no rows behind.
    bool stored = true;
    try {
        db::Transaction transaction(dm_.UniConnection2);
        for (const Figure& f : figures) {
            if (!rows.append()) {
                stored = false;
                break;
            }
            rows.field(QStringLiteral("SZOV")).setString(f.label);
            rows.field(QStringLiteral("NUM")).setString(f.num);
            rows.field(QStringLiteral("AZ")).setInteger(f.az);
            rows.field(QStringLiteral("KEYF")).setString(key_);
            if (!rows.post()) {
                rows.cancel();
                stored = false;
                break;
            }
        }
        if (stored) transaction.commit();
    } catch (...) {
        if (rows.isEditing()) rows.cancel();
        try {
            rows.refresh();
        } catch (...) {
        }
        throw;
    }
    if (!stored) {
        rows.refresh();
        return;
    }
    rows.first();
}

void StatisticsRun::end() {
    if (key_.isEmpty()) return;
    db::TableDataset& rows = dm_.tbl_Stat_tmp;
    if (rows.isEditing()) rows.cancel();
    const QString key = key_;
    key_.clear();
    dm_.UniConnection2.exec(QStringLiteral("DELETE FROM `Stat_tmp` WHERE BINARY `KEYF` = ?"), {key},
                            QStringLiteral("Statisztika"));
    rows.setFiltered(false);
    rows.setFilter(QString());
    rows.refresh();
}

}  // namespace polcaro::statistics
