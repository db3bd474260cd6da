#pragma once
// One run of the discard procedure, without a window: validates the conditions, asks about an
// existing export file, visits every book of `tbl_Konyv` in its order and discards those that
// meet a ticked condition, writes the export file and appends the run's `S_Naplo` row.
//
// A discard sets in the book `SVE` true, `SDAT` today's date text and `SOK` the reason, and,
// when the book has an open lending (same title, exact), closes that lending (`VISSZAH_DATIDOP`
// today's date text, `SELEJTEZVE` true, `SELEJTEZVE_DAT` today) and sets the book's `KVE` false.
// Each book's discard is one transaction: the book row and its lending change together or not
// at all. A book whose store is given up (the retry question answered No) stays as it was and
// the run goes on; it is not counted.
//
// A lending whose take-away time does not read as a date-time does not meet the lending
// condition. An export file that cannot be created stops the run before any book is changed,
// with a message; otherwise the run always ends with its log row, and the filters of
// `tbl_Kolcsonzes` and `tbl_Konyv` are restored as they were.

#include "discard/DiscardRules.h"

#include <QDate>
#include <functional>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::discard {

struct DiscardTotals {
    int count = 0;     // books discarded
    double price = 0;  // sum of `BARYOURCURR`
    double value = 0;  // sum of `ERTEK`
    QString exported;  // `EXPALL`: the export file, or "Nem készült"
};

// What the window shows while the run goes on.
class DiscardObserver {
public:
    virtual ~DiscardObserver() = default;
    // The conditions passed and the books are about to be visited.
    virtual void started() {}
    // The count of books discarded so far.
    virtual void discarded(int count) {}
    // `done` of `total` books visited.
    virtual void visited(int done, int total) {}
};

// The overwrite question and its caption.
inline const QString kOverwriteCaption = QStringLiteral("Felülírás:");
inline const QString kOverwriteQuestion =
    QStringLiteral("A megadott export állománynév már létezik !  Felülírható?");
inline const QString kNoExport = QStringLiteral("Nem készült");

class DiscardRun {
public:
    DiscardRun(db::TDataModule1& dataModule, Dialogs& dialogs);

    // Today's date; the system clock unless set.
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    // Runs once. `exportPath` empty: no export. Answers the totals, or nullopt when the run did
    // not start (a validation message or an export file that cannot be created was shown).
    // Database errors other than the retry questions' give-ups propagate after the log row
    // and the filters have been seen to.
    std::optional<DiscardTotals> run(const DiscardConditions& conditions, const QString& exportPath,
                                     DiscardObserver* observer = nullptr);

private:
    struct Walk;
    void visitBook(Walk& walk, DiscardObserver& observer);
    bool discardBook(const QString& reason, int lendingRow, const QString& todayText);
    void writeLogRow(const Walk& walk);

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    std::function<QDate()> today_;
};

}  // namespace polcaro::discard
