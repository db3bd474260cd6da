/*
 * Describes four reference lists as data for LookupListWindow, which does the building, searching
 * and closing. Three of them add nothing but their description. The settlement list also switches
 * the sort order of its table: by name when a search starts and back to postal code when the
 * window is finished.
 */
#include "masterdata/LookupListWindows.h"

#include "database/DataModule.h"
#include "ui/WindowStrip.h"

namespace polcaro::masterdata {

// The description is filled by position, so its values must follow the member order of LookupList.
// The size is left out here, which gives the default of 520 by 480.
TForm3::TForm3(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : LookupListWindow(
          {&db::TDataModule1::tbl_Tip,
           QStringLiteral("Könyv típusok karbantartása:"),
           QStringLiteral("Keresendő típus:"),
           QStringLiteral("TIP"),
           {ui::GridColumn(QStringLiteral("TIP"), QStringLiteral("Típus"), 440).bold()},
           true},
          dm, dialogs, parent) {
    setObjectName(QStringLiteral("TForm3"));
}

TForm4::TForm4(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : LookupListWindow(
          {&db::TDataModule1::tbl_Kat,
           QStringLiteral("Könyv kategóriák karbantartása:"),
           QStringLiteral("Keresendő kategória:"),
           QStringLiteral("KAT"),
           {ui::GridColumn(QStringLiteral("KAT"), QStringLiteral("Kategória"), 440).bold()},
           true},
          dm, dialogs, parent) {
    setObjectName(QStringLiteral("TForm4"));
}

// No count is shown, and false has to be written out because the size after it is given by
// position.
TForm6::TForm6(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : LookupListWindow({&db::TDataModule1::tbl_Penznem,
                        QStringLiteral("Pénznem adatok:"),
                        QStringLiteral("Keresendő pénznem:"),
                        QStringLiteral("PENZNEM"),
                        {{QStringLiteral("PENZNEM"), QStringLiteral("Pénznem"), 120}},
                        false,
                        QSize(420, 420)},
                       dm, dialogs, parent) {
    setObjectName(QStringLiteral("TForm6"));
}

TForm5::TForm5(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : LookupListWindow(
          {&db::TDataModule1::tbl_T_Irsz,
           QStringLiteral("Település adatok:"),
           QStringLiteral("Keresendő település:"),
           QStringLiteral("TELEP"),
           {{QStringLiteral("IRSZ"), QStringLiteral("Ir. szám."), 80, Qt::AlignHCenter},
            ui::GridColumn(QStringLiteral("TELEP"), QStringLiteral("Település"), 300)
                .withBackground(ui::infoBackground()),
            {QStringLiteral("TELK"), QStringLiteral("Tel. Körz."), 80, Qt::AlignHCenter}},
           false,
           QSize(560, 560)},
          dm, dialogs, parent) {
    setObjectName(QStringLiteral("TForm5"));
}

// searchByPrefix() stops at the first match in table order, so ordering by name first makes a
// prefix land on the alphabetically first settlement. The order stays after the search, whether or
// not a row was found.
void TForm5::beforeLocate() {
    table().setIndexFieldNames(QStringLiteral("TELEP"));
}

void TForm5::finish() {
    // The edit check comes first: reordering re-reads the table, which would store the
    // changed row without the user's word.
    if (!canClose()) return;
    // A new row left unstored goes with the window; reordering would store it.
    grid().cancelPendingInsert();
    // The order belongs to the data module's table and not to this window, so it is still in force
    // at the next showing.
    table().setIndexFieldNames(QStringLiteral("IRSZ"));
    closeWindow();
}

}  // namespace polcaro::masterdata
