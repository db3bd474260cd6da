#include "masterdata/Membership.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/TableDataset.h"

#include <QRandomGenerator>

namespace polcaro::masterdata {

namespace {

const QString kNumberColumn = QStringLiteral("TAGS_SZAM");

// Searches the persons for a membership number without moving the current row: the modify
// window reads the current row again on "Elvet", so a search must not leave another person there.
bool findNumber(const db::TableDataset& persons, const QString& number, db::LocateOptions options) {
    return persons.rowOf(kNumberColumn, number, options) >= 0;
}

}  // namespace

RandomDraw systemRandomDraw() {
    // One generator seeded by the system: re-seeding from the clock before each draw would
    // repeat the same candidate within one clock tick.
    return [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); };
}

QString membershipNumberText(QChar letter, quint32 n) {
    return letter + QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}

QString generateMembershipNumber(db::TableDataset& persons, Dialogs& dialogs,
                                 const RandomDraw& draw) {
    for (;;) {
        const QChar letter = kMembershipLetters.at(
            qsizetype(draw(quint32(kMembershipLetters.size())) % kMembershipLetters.size()));
        const QString candidate =
            membershipNumberText(letter, draw(kMembershipNumberBound) % kMembershipNumberBound);
        try {
            if (!findNumber(persons, candidate, db::LocateOption::PartialKey)) return candidate;
        } catch (const db::DbError&) {
            dialogs.message(QStringLiteral("Termék adatok keresése:"),
                            QStringLiteral("Hiba történt !!!"));
            return candidate;
        }
    }
}

QString validityDefault(const QDate& today) {
    return QString::number(today.year() + 1) + dateText(today).mid(4, 6);
}

bool membershipNumberTaken(db::TableDataset& persons, Dialogs& dialogs, const QString& number) {
    if (number.trimmed().isEmpty()) return false;
    // The column is CHAR: the server gives stored numbers back without trailing blanks.
    QString wanted = number;
    while (wanted.endsWith(QLatin1Char(' '))) wanted.chop(1);
    try {
        return findNumber(persons, wanted, {});
    } catch (const db::DbError&) {
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
        return false;
    }
}

}  // namespace polcaro::masterdata
