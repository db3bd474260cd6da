#pragma once
// Discards one book on the server, in one transaction: the book row gets `SVE`, `SDAT`,
// `SOK` (and `KVE` false when its open lending is closed), and that lending gets
// `VISSZAH_DATIDOP`, `SELEJTEZVE` and `SELEJTEZVE_DAT`; both change or neither does.
//
// Like an edit in a window, the book row and the lending row are held by the session's named
// row locks while they change, so a row another workstation has in edit state is not changed
// under it. Failures go to the data module's handler, as a dataset's store would: Retry runs
// the whole discard again, any other answer leaves the book as it was.
//
// The book is read again under its row lock: a book discarded or removed meanwhile, or one
// whose value no longer meets the condition, stays as it is; so does a book discarded by the
// lending condition whose lending was closed meanwhile. Where the rows have no identity, a title
// held by more than one row stays as it is: the discard could not tell which row it decided on.

#include "discard/DiscardRules.h"
#include "discard/DiscardSource.h"

#include <QHash>
#include <functional>
#include <optional>

namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::discard {

// The discarded book's columns as they were read when it was discarded (photos left out).
using BookRow = QHash<QString, QVariant>;

// The reason for the book's value as read under its lock.
using ReasonFor = std::function<DiscardReason(double value)>;

class BookDiscard {
public:
    // `todayText`: the date text written into the book and the lending.
    BookDiscard(db::TDataModule1& dataModule, QString todayText);

    // Discards the book row `book` (by its identity, else by its title, which must then be held
    // by that row alone), closing `lending` (its open lending, or nullptr). Answers the book's
    // row, or nullopt when the book stays.
    std::optional<BookRow> discard(const BookEntry& book, const OpenLending* lending,
                                   const ReasonFor& reasonFor);

    // Whether the last discard closed the lending it was given.
    bool closedLending() const { return closedLending_; }

private:
    struct Stage;
    std::optional<BookRow> attempt(const BookEntry& book, const OpenLending* lending,
                                   const ReasonFor& reasonFor, Stage& stage);

    db::TDataModule1& dm_;
    QString today_;
    bool closedLending_ = false;
};

}  // namespace polcaro::discard
