/*
 * Collects the values of one lending into LendingSheetData and prints them on a sheet whose labels
 * are placed one by one. The lending's columns come from the query's current row; the book and the
 * person are then looked up by title and name, and what is not found stays empty. The constructor
 * keeps a pointer to each value label, and fill writes the collected strings through those
 * pointers.
 */
#include "lending/LendingSheetReport.h"

#include "common/Dialogs.h"
#include "database/Dataset.h"
#include "database/ExactMatch.h"
#include "printing/ReportDataSource.h"
#include "printing/StandardPageFooter.h"

#include <QSqlQuery>

namespace polcaro::lending {

using namespace printing;

namespace {

// The first row of `sql` (two bound copies of the key: the plain comparison uses the index,
// the binary one makes it exact), or nothing.
// `sql` ends with the condition on `keyColumn`: the row whose key is exactly `key`.
std::optional<QSqlQuery> lookUp(const db::Connection& connection, const QString& sql,
                                const QString& keyColumn, const QString& key, Dialogs& dialogs) {
    try {
        QVariantList params;
        // Fills params as well as returning the condition, so it has to run before exec takes
        // them.
        const QString where = db::indexedExactMatch(keyColumn, key, params);
        QSqlQuery q = connection.exec(sql + where + QStringLiteral(" LIMIT 1"), params,
                                      QStringLiteral("lookup"));
        // The caller receives the query standing on its first row and must not call next() before
        // reading.
        if (q.next()) return q;
    } catch (const db::DbError&) {
        // After the message the function falls through to the empty result, so the sheet still
        // appears, only without these values.
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
    }
    return std::nullopt;
}

}  // namespace

LendingSheetData lendingSheetData(const db::Dataset& query, Dialogs& dialogs) {
    LendingSheetData d;
    if (!query.isOpen() || query.currentRow() < 0) return d;
    auto text = [&](const char* column) {
        return fieldText(query.value(QString::fromLatin1(column)));
    };
    d.title = text("KONYV_CIM");
    d.author = text("KONYV_SZERZO");
    d.isbn = text("KONYV_ISBN");
    d.name = text("KINEK_NEV");
    d.membershipNumber = text("KINEK_TAGS_SZAM");
    d.takenAway = text("ELVITEL_DATIDOP");
    d.broughtBack = text("VISSZAH_DATIDOP");
    // value(0) to value(2) below follow the column order of this SELECT; a change to one needs the
    // same change to the other.
    if (auto book = lookUp(
            query.connection(), QStringLiteral("SELECT KIADAS, KIADEV, ALLAPOT FROM Konyv WHERE "),
            QStringLiteral("CIM"), query.value(QStringLiteral("KONYV_CIM")).toString(), dialogs)) {
        d.edition = fieldText(book->value(0));
        d.year = fieldText(book->value(1));
        d.condition = fieldText(book->value(2));
    }
    // CIM is the person's address in KOSZ, whereas in Konyv the same column name holds the book's
    // title.
    if (auto person = lookUp(
            query.connection(), QStringLiteral("SELECT CIM, TELEFON FROM KOSZ WHERE "),
            QStringLiteral("NEV"), query.value(QStringLiteral("KINEK_NEV")).toString(), dialogs)) {
        d.address = fieldText(person->value(0));
        d.phone = fieldText(person->value(1));
    }
    return d;
}

// The label pointers have no initial values in the class, so each one that fill uses must be
// assigned here.
TQuickReport52::TQuickReport52() : ReportTemplate(QStringLiteral("Kölcsönzés adatok")) {
    Band& header = pageHeader(14.6);
    header.addLabel({0, 0, header.width()}, QStringLiteral("Kölcsönzés adatok"),
                    arial(16).bold().underline().centred());
    Band& band = detail(134.0);
    const TextStyle text = arial(10);
    const TextStyle heading = arial(10).bold().italic().underline();
    // Puts a caption at 4.2 mm and its value label at the same top, and answers the value label
    // for fill to use. Bold applies to both. Only a height above 0 makes the value wrap, which
    // here is the condition alone with its 9.0 mm.
    auto pair = [&](double top, const QString& caption, double valueX, double width, bool bold,
                    double height = 0) -> LabelElement* {
        band.addLabel({4.2, top}, caption, text.bold(bold));
        return &band.addLabel({valueX, top, width, height}, {}, text.bold(bold).wrap(height > 0));
    };

    band.addLabel({2.1, 2.1}, QStringLiteral("Könyv adatok:"), heading);
    // The wide value boxes of all three blocks end at the same right edge: 23.3 + 163.2, 29.6 +
    // 156.9 and 46.0 + 140.5 each give 186.5 mm.
    title = pair(8.5, QStringLiteral("Cím:"), 23.3, 163.2, true);
    author = pair(14.8, QStringLiteral("Szerző:"), 23.3, 163.2, false);
    isbn = pair(20.9, QStringLiteral("ISBN:"), 23.3, 29.9, false);
    edition = pair(27.0, QStringLiteral("Kiadás:"), 23.3, 29.9, false);
    year = pair(33.1, QStringLiteral("Kiadás éve:"), 23.3, 40.5, false);
    condition = pair(39.2, QStringLiteral("Állapot:"), 23.3, 163.2, false, 9.0);
    const QString rule(140, QLatin1Char('-'));
    band.addLabel({0, 50.8, band.width()}, rule, arial(11).bold());

    band.addLabel({2.1, 59.3}, QStringLiteral("Kölcsönző személy adatai:"), heading);
    name = pair(65.6, QStringLiteral("Név:"), 29.6, 156.9, true);
    membershipNumber = pair(71.7, QStringLiteral("Tagsági szám::"), 29.6, 156.9, false);
    address = pair(77.8, QStringLiteral("Cím:"), 29.6, 156.9, false);
    phone = pair(83.9, QStringLiteral("Telefon:"), 29.6, 156.9, false);
    band.addLabel({0, 93.1, band.width()}, rule, arial(11).bold());

    band.addLabel({2.1, 101.6}, QStringLiteral("Kölcsönzés adatai:"), heading);
    takenAway = pair(116.7, QStringLiteral("Elvitel időpontja:"), 46.0, 140.5, true);
    broughtBack = pair(127.0, QStringLiteral("Visszavétel időpontja:"), 46.0, 140.5, true);
    addStandardPageFooter(*this);
}

// Sets every value label on each call, so an empty string clears what an earlier lending left
// there. The table holds pointers into d and is used only during the call.
void TQuickReport52::fill(const LendingSheetData& d) {
    const std::pair<LabelElement*, const QString*> values[] = {
        {title, &d.title},         {author, &d.author},
        {isbn, &d.isbn},           {edition, &d.edition},
        {year, &d.year},           {condition, &d.condition},
        {name, &d.name},           {membershipNumber, &d.membershipNumber},
        {address, &d.address},     {phone, &d.phone},
        {takenAway, &d.takenAway}, {broughtBack, &d.broughtBack}};
    for (const auto& [label, value] : values) label->setCaption(*value);
}

}  // namespace polcaro::lending
