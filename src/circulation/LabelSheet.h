#pragma once
// Label sheets: the copy codes of books printed onto A4 label stock. A layout names a common
// sheet (so many columns and rows of labels of one size at fixed pitches); printing starts at a
// chosen position, so a sheet whose first labels were used already is not wasted. Each label
// holds the book's title (cut to fit), its copy code as Code 128 with the code in clear text
// under it, and "Megtalálható:" with where the book stands.
//
// The sheet is laid out directly into the page model (positions from the paper's corner, no
// report margins): label stock has margins of its own.

#include "printing/PageModel.h"

#include <QString>
#include <vector>

namespace polcaro::circulation {

struct LabelLayout {
    QString name;  // as the list offers it, e.g. "3 x 8 (70 x 37 mm)"
    int columns = 0;
    int rows = 0;
    double width = 0, height = 0;          // one label, mm
    double left = 0, top = 0;              // the first label's corner on the sheet, mm
    double columnPitch = 0, rowPitch = 0;  // from one label's corner to the next one's

    int labelsPerSheet() const { return columns * rows; }
    // The label at `position` (0-based, row by row) on a sheet.
    QRectF labelRect(int position) const;
};

// The sheets offered, the first is the default.
const std::vector<LabelLayout>& labelLayouts();
// The layout of that name, or the default.
const LabelLayout& labelLayout(const QString& name);

// What one label prints.
struct LabelBook {
    QString code;      // the copy code
    QString title;     // CIM
    QString location;  // MEGTALALH
};

// The pages of a sheet run: the labels in order from `firstPosition` (1-based) of the first
// sheet on, further sheets from their first position. No books: no pages.
printing::PageModel buildLabelSheets(const std::vector<LabelBook>& books, const LabelLayout& layout,
                                     int firstPosition);

}  // namespace polcaro::circulation
