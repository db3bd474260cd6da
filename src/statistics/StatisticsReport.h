#pragma once
// `TQuickReport59`, the statistics printout, bound to `tbl_Stat_tmp`: it prints the rows the
// dataset shows (the open run's, in `AZ` order).
//
//   page header 30.4 mm: "Statisztikai Adatok"       Arial 16 bold underlined, centred
//                        subtitle at 10.3 mm          10 bold italic, centred
//                        "Azonosító" at 2.6 mm and "Tárolva" at 114.0 mm, both at 25.4 mm,
//                        10 bold
//   detail 6.9 mm:       `SZOV` at 2.6 mm (109.8 mm wide), `NUM` at 114.0 mm (73.8 mm wide)
//   page footer:         the standard page footer

#include "printing/ItemModelDataSource.h"
#include "printing/ReportTemplate.h"

namespace polcaro::db {
class Dataset;
}

namespace polcaro::statistics {

class TQuickReport59 : public printing::ReportTemplate {
public:
    explicit TQuickReport59(const db::Dataset& rows);

    printing::LabelElement* subtitle = nullptr;

private:
    printing::ItemModelDataSource source_;
};

}  // namespace polcaro::statistics
