#pragma once
// The stable identity of a stored row: an invisible auto-increment primary key that the schema
// steps add to every table. Where it exists, a row read by the program is found again by it (and
// the values it was read with); a lending also records the identity of the book row it lent.
// Databases whose steps could not run have no identity: there a book is still its title.

#include <QString>

namespace polcaro::db {

// The invisible primary key of every table.
inline constexpr const char* kRowIdColumn = "SOR_AZ";
// The lent book row's identity in a lending row (invisible, NULL in rows older copies wrote).
inline constexpr const char* kLentBookIdColumn = "KONYV_SOR_AZ";

inline QString rowIdColumn() {
    return QLatin1String(kRowIdColumn);
}
inline QString lentBookIdColumn() {
    return QLatin1String(kLentBookIdColumn);
}

}  // namespace polcaro::db
