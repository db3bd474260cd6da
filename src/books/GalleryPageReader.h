#pragma once
// The photos of the gallery's pages, read by their place in the order of the book table
// instead of by counting rows from the start: a page goes on from the order value of the photo
// next to it (value >= edge ... LIMIT 15) on the order column's index, so a page deep in the
// catalogue costs what the second one does. The first and the last page are read from either
// end of the order.
//
// Photos with an equal order value (titles that tie) stay in the index's order among
// themselves; a page edge is held as its value and its rank within its group, and only that
// rank is skipped. A rank known only from the group's end (after reading backwards) is turned
// into one from its start by counting the group. Only the photos of the page are read, with
// CIM, SZERZO and FOTO.
//
// Which books have a photo is asked of the server's photo marker (an indexed column computed
// from the photo) where the database has it, so the count reads the narrow index and never a
// photo's bytes; without it (a database whose schema steps could not run) the photo column is
// asked, which costs a read of every photo.

#include "database/PhotoMarker.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace polcaro::db {
class Connection;
}

namespace polcaro::books {

struct GalleryPhoto {
    QString title;
    QString author;
    QByteArray photo;
};

class GalleryPageReader {
public:
    explicit GalleryPageReader(const db::Connection& connection) : connection_(connection) {}

    // Counts the photos (the rows of `Konyv` whose FOTO is not null) and forgets the page.
    // Looks for the photo marker first, until it has been found once.
    int countPhotos();
    // Whether the last count found the photo marker.
    bool usesPhotoMarker() const { return markerFound_; }
    // The photos `first` .. `last` (numbered from 1 in `column`'s order, `photos` in all).
    // Throws DbError; the page read before is then forgotten.
    std::vector<GalleryPhoto> read(const QString& column, int photos, int first, int last);

private:
    // A photo read: its order value, the value's collation weight (equal weights tie) and its
    // rank in its group of equal values, from the group's start or end (0 when unknown).
    struct Row {
        GalleryPhoto photo;
        QVariant value;
        QVariant weight;
        int fromStart = 0;
        int fromEnd = 0;
    };
    struct Page {
        int first = 0;
        int last = 0;
        Row firstRow;
        Row lastRow;
    };

    void useColumn(const QString& column);
    // `Konyv`, read along the column's index when it has one.
    QString source() const;
    QString select(const QString& where, bool descending, int limit, int offset) const;
    std::vector<Row> rows(const QString& sql, const QVariantList& params) const;
    // The rank from the group's start of `row`, counting its group when only the rank from
    // the end is known; 0 when neither is.
    int rankFromStart(Row& row) const;

    std::vector<Row> fromStart(int count, int offset) const;
    std::vector<Row> fromEnd(int count) const;
    std::vector<Row> after(const Row& edge, int rank, int count) const;
    std::vector<Row> before(const Row& edge, int rank, int count) const;

    const db::Connection& connection_;
    QString column_;
    QString index_;  // the index on the column, empty when it has none
    bool textColumn_ = true;
    std::optional<Page> page_;
    bool markerFound_ = false;
    // The condition "the book has a photo", by the marker once found.
    QString hasPhoto_ = db::hasPhotoCondition(false);
};

}  // namespace polcaro::books
