#pragma once
// The lending sheet TQuickReport22 ("Kölcsönzési lap") and the return sheet TQuickReport30
// ("Visszavételezési lap"): one A4 page each, not bound to a dataset, with the same layout
// (Arial; millimetres from the band's top-left corner):
//
//   page header  title, 16 bold underlined, centred; company name at 10.1, 10, centred
//   detail       "Könyv adatok:" 2.1          captions at 4.2, values at 23.3
//                  Cím 8.5 (bold) · Szerző 14.8 · ISBN 20.9 · Kiadás 27.0 · Kiadás éve 33.1 ·
//                  Állapot 39.2 (two lines)
//                140 hyphens at 50.8
//                "Kölcsönző személy adatai:" 59.3   values at 29.6
//                  Név 65.6 (bold) · Tagsági szám: 71.7 · Cím 77.8 · Telefon 83.9
//                140 hyphens at 93.1
//                "Kölcsönzés adatai:" 101.6         values at 46.0
//                  Elvitel időpontja 116.7 (bold) · Visszavétel időpontja 127.0 (bold)
//                  Lejárat napja 135.2 (bold; only when the sheet has a due date)
//                  Állapot 143.9, value at 25.1, 14 bold
//                signature lines at 196.6 ("Átadó" left, "Átvevő" right)
//                the current date and time at 230.7, 11 bold italic, centred
//   page footer  the standard page footer
//
// Each value stands in a box of fixed size: its text wraps at blanks and what does not fit is
// not printed. The window fills the values and previews the sheet before it stores anything.

#include "printing/ReportTemplate.h"

namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::lending {

// What a sheet prints.
struct SheetData {
    QString company;  // `CEG_NEV` of the local store
    QString title, author, isbn, edition, year;
    QString bookCondition;
    QString name, membershipNumber, address, phone;
    QString takeAwayTime, returnTime;
    QString dueDate;  // a date text; empty prints no due-date line
};

class LendingSheetReport : public printing::ReportTemplate {
public:
    // `title` heads the page; `state` is the lending's "Állapot:" ("Nyitott !!!", "Lezárt !!!").
    LendingSheetReport(const QString& title, const QString& state);

    // "Set caption" of every value label from `data`.
    void fill(const SheetData& data);
    // Fills the sheet and shows it; returns when the preview closes.
    void fillAndPreview(const SheetData& data, printing::ReportPreviewer& previewer);

    printing::LabelElement* company = nullptr;
    printing::LabelElement* bookTitle = nullptr;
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
    printing::LabelElement* state = nullptr;
    printing::LabelElement* dueDateCaption = nullptr;  // "Lejárat napja:" when there is a date
    printing::LabelElement* dueDate = nullptr;
};

// The lending sheet: the lending is "Nyitott !!!".
class TQuickReport22 : public LendingSheetReport {
public:
    TQuickReport22();
};

// The return sheet: the lending is "Lezárt !!!".
class TQuickReport30 : public LendingSheetReport {
public:
    TQuickReport30();
};

}  // namespace polcaro::lending
