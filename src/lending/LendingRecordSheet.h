#pragma once
// `TQuickReport52`, the data of one lending on a sheet, printed by the lending browse's "N" (no
// data source, printed once): the sheet layout of SheetLayout.h in its text-wide form, under
// the title "Kölcsönzés adatok" alone in a 14.6 mm page header, in a detail band that ends
// after "Visszavétel időpontja:"; the standard page footer.

#include "lending/SheetLayout.h"

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class Dataset;
}

namespace polcaro::lending {

// The sheet's values for the current lending of `query`: title, author, ISBN, borrower and
// times from the lending; edition, year and condition from the book, looked up by its exact
// title; address and phone from the person, by the exact name (letter case included). A failing
// look-up shows "Hiba történt !!!" and counts as not found. No current row: everything empty.
SheetData lendingSheetData(const db::Dataset& query, Dialogs& dialogs);

class TQuickReport52 : public printing::ReportTemplate {
public:
    TQuickReport52();
    void fill(const SheetData& data) { values.fill(data); }

    SheetValues values;
};

}  // namespace polcaro::lending
