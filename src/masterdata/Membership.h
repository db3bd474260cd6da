#pragma once
// The rules of a person's membership: the generated membership number, the validity default
// and the membership number check of a new person.

#include <QDate>
#include <QString>
#include <functional>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TableDataset;
}

namespace polcaro::masterdata {

// The letters a generated membership number begins with.
inline const QString kMembershipLetters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVZXYWQ");
// The numbers of a generated membership number lie below this bound.
inline constexpr quint32 kMembershipNumberBound = 1410065407u;

// A uniform draw of an integer in [0, bound).
using RandomDraw = std::function<quint32(quint32 bound)>;
// Draws from the system-seeded generator of the platform.
RandomDraw systemRandomDraw();

// The letter followed by `n` padded with zeros on the left to ten digits: 'A', 42 gives
// "A0000000042".
QString membershipNumberText(QChar letter, quint32 n);

// "G": draws a letter of kMembershipLetters and a number below kMembershipNumberBound until no
// person's `TAGS_SZAM` begins with the candidate (letter case included). The current row of
// `persons` stays where it was (an edit in progress is ended). A database error during the search
// shows "Hiba történt !!!" with the caption "Termék adatok keresése:" and the candidate is taken as
// it is.
QString generateMembershipNumber(db::TableDataset& persons, Dialogs& dialogs,
                                 const RandomDraw& draw);

// The validity a new person is offered: the year after `today`'s, with `today`'s month and day,
// as text only (no date check), so 2024.02.29 gives "2025.02.29".
QString validityDefault(const QDate& today);

// Whether another person already has the membership number `number` (exact, letter case
// included; the trailing blanks that the column drops do not count). An empty number (or one
// of blanks) never counts as taken: several persons may have none. The current row of
// `persons` stays where it was. A database error shows "Hiba történt !!!" and counts as not
// found.
bool membershipNumberTaken(db::TableDataset& persons, Dialogs& dialogs, const QString& number);

}  // namespace polcaro::masterdata
