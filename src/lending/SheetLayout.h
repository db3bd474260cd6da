#pragma once
// The layout of the lending sheets, written once: the lending and return sheets of the desk
// windows (LendingSheet.h) and the sheet of one lending that the lending browse prints
// (LendingRecordSheet.h) stand their captions and values at the same places (Arial;
// millimetres from the detail band's top-left corner):
//
//   "Könyv adatok:" 2.1               captions at 4.2, values at 23.3
//     Cím 8.5 (bold) · Szerző 14.8 · ISBN 20.9 · Kiadás 27.0 · Kiadás éve 33.1 ·
//     Állapot 39.2 (two lines)
//   140 hyphens at 50.8
//   "Kölcsönző személy adatai:" 59.3   values at 29.6
//     Név 65.6 (bold) · Tagsági szám: 71.7 · Cím 77.8 · Telefon 83.9
//   140 hyphens at 93.1
//   "Kölcsönzés adatai:" 101.6         values at 46.0
//     Elvitel időpontja 116.7 (bold) · Visszavétel időpontja 127.0 (bold)
//
// The two forms differ only in where the section headings begin and in the values' boxes: the
// desk sheets give every value a box of fixed height (its text wraps at blanks, what does not
// fit is not printed), the browse sheet lets a value take the width of its text, all but the
// book's condition.

#include "printing/ReportTemplate.h"

namespace polcaro::lending {

// What a sheet prints.
struct SheetData {
    QString company;  // `CEG_NEV` of the local store (the desk sheets)
    QString title, author, isbn, edition, year;
    QString bookCondition;
    QString name, membershipNumber, address, phone;
    QString takeAwayTime, returnTime;
    QString dueDate;  // a date text; empty prints no due-date line (the desk sheets)
};

// What tells the two forms apart.
struct SheetForm {
    double headingX;         // the section headings' left edge
    double valueHeight;      // a value's box; 0: as high as its text, not wrapped
    double conditionHeight;  // the book's condition, two lines, wrapped
};

// The value labels of the layout.
struct SheetValues {
    printing::LabelElement* title = nullptr;
    printing::LabelElement* author = nullptr;
    printing::LabelElement* isbn = nullptr;
    printing::LabelElement* edition = nullptr;
    printing::LabelElement* year = nullptr;
    printing::LabelElement* bookCondition = nullptr;
    printing::LabelElement* name = nullptr;
    printing::LabelElement* membershipNumber = nullptr;
    printing::LabelElement* address = nullptr;
    printing::LabelElement* phone = nullptr;
    printing::LabelElement* takeAwayTime = nullptr;
    printing::LabelElement* returnTime = nullptr;

    // "Set caption" of every value label from `data`.
    void fill(const SheetData& data) const;
};

// The page header of a sheet: `title` (16 bold underlined) centred at its top.
printing::Band& addSheetHeader(printing::ReportTemplate& report, double height,
                               const QString& title);
// Lays out the three sections on `band`.
SheetValues layOutSheet(printing::Band& band, const SheetForm& form);

// The captions' left edge.
inline constexpr double kSheetCaptionX = 4.2;

}  // namespace polcaro::lending
