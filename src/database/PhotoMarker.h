#pragma once
// Whether a book has a photo, kept by the server beside the photo itself: an invisible stored
// column computed from `FOTO` (1 with a photo, 0 without), with an index of its own. Counting or
// finding the books with a photo then reads the narrow index instead of every photo's bytes,
// and because the server computes the column on every write, rows written by older copies of
// the program or by plain SQL keep it right too. A schema step adds it; a database whose steps
// could not run has no marker, and there the photo column itself is asked.

#include <QString>

namespace polcaro::db {

inline constexpr const char* kPhotoMarkerColumn = "FOTO_VAN";

inline QString photoMarkerColumn() {
    return QLatin1String(kPhotoMarkerColumn);
}

// The condition "the book has a photo" for a statement on `Konyv`: by the marker where it
// exists, else by the photo column.
inline QString hasPhotoCondition(bool markerExists) {
    return markerExists ? QStringLiteral("`%1` = 1").arg(photoMarkerColumn())
                        : QStringLiteral("`FOTO` IS NOT NULL");
}

}  // namespace polcaro::db
