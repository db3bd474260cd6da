#pragma once
// The lending sheet TQuickReport22 ("Kölcsönzési lap") and the return sheet TQuickReport30
// ("Visszavételezési lap"): one A4 page each, not bound to a dataset, with the sheet layout of
// SheetLayout.h in its fixed-box form, and (Arial; millimetres from the band's top-left corner):
//
//   page header  title, 16 bold underlined, centred; company name at 10.1, 10, centred
//   detail       the sheet layout, then below "Visszavétel időpontja":
//                  Lejárat napja 135.2 (bold; only when the sheet has a due date)
//                  Állapot 143.9, value at 25.1, 14 bold
//                signature lines at 196.6 ("Átadó" left, "Átvevő" right)
//                the current date and time at 230.7, 11 bold italic, centred
//   page footer  the standard page footer
//
// The window fills the values and previews the sheet before it stores anything.

#include "lending/SheetLayout.h"

namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::lending {

class LendingSheet : public printing::ReportTemplate {
public:
    // `title` heads the page; `state` is the lending's "Állapot:" ("Nyitott !!!", "Lezárt !!!").
    LendingSheet(const QString& title, const QString& state);

    // "Set caption" of every value label from `data`.
    void fill(const SheetData& data);
    // Fills the sheet and shows it; returns when the preview closes.
    void fillAndPreview(const SheetData& data, printing::ReportPreviewer& previewer);

    printing::LabelElement* company = nullptr;
    SheetValues values;
    printing::LabelElement* state = nullptr;
    printing::LabelElement* dueDateCaption = nullptr;  // "Lejárat napja:" when there is a date
    printing::LabelElement* dueDate = nullptr;
};

// The lending sheet: the lending is "Nyitott !!!".
class TQuickReport22 : public LendingSheet {
public:
    TQuickReport22();
};

// The return sheet: the lending is "Lezárt !!!".
class TQuickReport30 : public LendingSheet {
public:
    TQuickReport30();
};

}  // namespace polcaro::lending
