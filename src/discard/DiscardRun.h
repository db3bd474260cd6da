#pragma once
// One run of the discard procedure, without a window: validates the conditions, asks about an
// existing export file, decides on every book of the book table in its order and discards
// those that meet a ticked condition, writes the export file and appends the run's `S_Naplo`
// row.
//
// The books and the open lendings are read narrowly (title, value and flag; title and
// take-away time), so every book is decided on in memory and only the discarded ones are
// touched on the server, each in one transaction with its open lending (BookDiscard). A book
// whose discard is given up (a retry question answered No) stays as it was and the run goes
// on; it is not counted. Afterwards the book and lending datasets are re-read, so that open
// windows show the discards.
//
// A lending whose take-away time does not read as a date-time does not meet the lending
// condition. An export file that cannot be created stops the run before any book is changed,
// with a message; otherwise the run always ends with its log row.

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
    void walkBooks(Walk& walk, DiscardObserver& observer);
    void writeLogRow(const Walk& walk);

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    std::function<QDate()> today_;
};

}  // namespace polcaro::discard
