#pragma once
// The book sheet `TQuickReport54` and the lines it shares with the book list: A4 portrait,
// Arial 10, a 14.6 mm page header with the title (16 bold underlined, centred), the standard
// page footer. The detail band holds sixteen lines of caption and value pairs, left to right,
// each value right after its caption; "Cím:" and "ISBN:" with their values are bold:
//
//    1 Cím (full width)            9 Besz.-i ár, Árfolyam, Besz.-i ár /HUF/
//    2 Típus, Kategória           10 Kiadáskori ár, Érték, Állapot
//    3 Kulcsszavak (full width)   11 Kiadó, Nyomda
//    4 Szerző, Kiadás, Kiadás éve 12 Készítési pld. sz., Megtalálható
//    5 Köt. sz., ISBN, Nyelv, Formátum   13 Dedikálások (full width)
//    6 Oldal sz., Kötés, Borító, Súly    14 Tár. dátuma, Selejtezve, Selejtezés dátuma
//    7 Besz. mód., Besz. biz. sz.        15 Selejtezés oka (full width)
//    8 Besz.-i forr., Besz. dátuma, Pénznem   16 Kölcsönözve (full width)
//
// The sheet adds line 17: "Leírás:" and under it, indented, the description in a
// 176.7 × 131.8 mm area that does not grow; text beyond its end is not printed.

#include "printing/ReportTemplate.h"

#include <functional>
#include <vector>

namespace polcaro::db {
class Dataset;
}

namespace polcaro::books {

struct BookLineItem {
    QString label;
    QString column;
};

// Lines 1 to 16, each a list of caption and column pairs.
const std::vector<std::vector<BookLineItem>>& bookSheetLines();

// Lays lines 1 to 16 out on `band` from `top`; `addValue` places the value of a column in the
// frame given (a label to fill, or a data-bound text).
void layOutBookLines(printing::Band& band, double top,
                     const std::function<void(const printing::Frame&, const QString& column,
                                              const printing::TextStyle&)>& addValue);

// The distance between two lines and the height they take.
inline constexpr double kBookLineStep = 6.4;
inline constexpr double kBookLinesTop = 2.0;

// The page header and footer of the book sheet and the book list.
void addBookPageFrame(printing::ReportTemplate& report, const QString& title);

class TQuickReport54 : public printing::ReportTemplate {
public:
    TQuickReport54();

    // Copies the current row of `query` into the value labels (field texts: numbers with the
    // decimal comma, flags "True"/"False", null empty) and the description into its area.
    // With no current row everything prints empty.
    void fill(const db::Dataset& query);

    printing::LabelElement* value(const QString& column) const;
    printing::MemoElement* description = nullptr;

private:
    std::vector<std::pair<QString, printing::LabelElement*>> values_;
};

}  // namespace polcaro::books
