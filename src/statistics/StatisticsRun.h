#pragma once
// One statistics run: a run key that no `Stat_tmp` row has, the run's figures written as
// `Stat_tmp` rows under that key (multi-row INSERTs in one transaction), `tbl_Stat_tmp` then
// filtered to the key, so the grid and the printout show exactly this run's rows in `AZ` order,
// and at the end the deletion of the run's rows by one statement with the key bound. Other
// runs' rows (another workstation's open statistics window) are never touched.

#include "statistics/Figure.h"

#include <functional>

namespace polcaro::db {
class Connection;
class TDataModule1;
}  // namespace polcaro::db

namespace polcaro::statistics {

// Run keys are drawn from 0 up to, not including, this bound.
inline constexpr quint32 kRunKeyBound = 1310065408u;

// A uniform draw of an integer in [0, bound).
using KeyDraw = std::function<quint32(quint32 bound)>;

// Draws until a key is found that no `Stat_tmp` row carries (exact match), as decimal text.
QString drawRunKey(const db::Connection& connection, const KeyDraw& draw);

class StatisticsRun {
public:
    explicit StatisticsRun(db::TDataModule1& dataModule);
    ~StatisticsRun();
    StatisticsRun(const StatisticsRun&) = delete;
    StatisticsRun& operator=(const StatisticsRun&) = delete;

    // The draw of the run keys; the system's random source unless set.
    void setDraw(KeyDraw draw) { draw_ = std::move(draw); }

    // Draws the key, stores one row per figure (all or none) and filters `tbl_Stat_tmp` to the
    // key. An open run is ended first. When the store fails the run stays open on its key,
    // showing no rows, and the error is thrown.
    void begin(const Figures& figures);
    // Deletes the run's rows and switches the filter of `tbl_Stat_tmp` off (emptied, re-read).
    // Nothing happens when no run is open. When the delete fails the run stays open, so a
    // later end() deletes its rows.
    void end();

    bool isOpen() const { return !key_.isEmpty(); }
    const QString& key() const { return key_; }

private:
    // Filters `tbl_Stat_tmp` to the run's key and reads it.
    void showRunRows();

    db::TDataModule1& dm_;
    KeyDraw draw_;
    QString key_;
};

}  // namespace polcaro::statistics
