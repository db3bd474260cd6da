#pragma once
// What a discard run reads before it changes anything: every book with only its title, value
// and discarded flag, in the order of the book table, and the open lendings with their
// take-away times. Two narrow reads instead of whole rows, so the run can decide on every book
// in memory and touch only the books it discards.
//
// A lending is open while its `VISSZAH_DATIDOP` is empty (null or blank) and it is not
// cancelled: a cancelled lending no longer holds its book.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace polcaro::db {
class Connection;
}

namespace polcaro::discard {

struct BookEntry {
    QVariant title;          // `CIM` as stored (null stays null)
    double value = 0;        // `ERTEK`, null read as 0
    bool discarded = false;  // `SVE`
    qint64 id = 0;           // the row's identity; 0 where the table has none
};

struct OpenLending {
    QVariant title;      // `KONYV_CIM` as stored
    QVariant takenAway;  // `ELVITEL_DATIDOP` as stored
    qint64 id = 0;       // the lending row's identity; 0 where the table has none
    qint64 bookId = 0;   // the lent book row's identity; 0 when the lending names none
};

// Every book, ordered by `orderColumn` as the book dataset orders them (empty: as the server
// gives them).
std::vector<BookEntry> readBooks(const db::Connection& connection, const QString& orderColumn);

// The open lendings of each title (exact, letter case included), in the order of
// `orderColumn`; the first of a title is the book's open lending.
class OpenLendings {
public:
    void read(const db::Connection& connection, const QString& orderColumn);
    // The open lending of the book row `bookId` with `title`: the first of the title that names
    // that row or no row; nullptr when it has none.
    const OpenLending* of(const QString& title, qint64 bookId = 0) const;
    // `lending` (one of `title`'s) was closed: the next one, if any, takes its place.
    void closed(const QString& title, const OpenLending* lending);

private:
    QHash<QString, QList<OpenLending>> byTitle_;
};

}  // namespace polcaro::discard
