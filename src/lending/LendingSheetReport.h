#pragma once
// `TQuickReport52`, the data of one lending on a sheet (no data source, printed once): the
// lending sheet's layout with the title "Kölcsönzés adatok" alone in a 14.6 mm page header and
// a detail band that ends after "Visszavétel időpontja:"; the standard page footer.
//
//   Könyv adatok:           Cím (bold), Szerző, ISBN, Kiadás, Kiadás éve, Állapot
//   -------------
//   Kölcsönző személy adatai:   Név (bold), Tagsági szám:, Cím, Telefon
//   -------------
//   Kölcsönzés adatai:      Elvitel időpontja (bold), Visszavétel időpontja (bold)

#include "printing/ReportTemplate.h"

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class Connection;
class Dataset;
}  // namespace polcaro::db

namespace polcaro::lending {

// What the sheet prints.
struct LendingSheetData {
    QString title, author, isbn;       // from the lending
    QString edition, year, condition;  // from the book, when it still exists
    QString name, membershipNumber;    // from the lending
    QString address, phone;            // from the person, when it still exists
    QString takenAway, broughtBack;    // from the lending
};

// The sheet's values for the current lending of `query`: the book is looked up by its exact
// title, the person by the exact name (letter case included). A failing look-up shows "Hiba
// történt !!!" and counts as not found. No current row: everything empty.
LendingSheetData lendingSheetData(const db::Dataset& query, Dialogs& dialogs);

class TQuickReport52 : public printing::ReportTemplate {
public:
    TQuickReport52();
    void fill(const LendingSheetData& data);

    printing::LabelElement *title, *author, *isbn, *edition, *year, *condition, *name,
        *membershipNumber, *address, *phone, *takenAway, *broughtBack;
};

}  // namespace polcaro::lending
