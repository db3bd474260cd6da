/*
 * Turns a list of books into pages of placed texts and bars, measured in millimetres from the
 * paper's corner. buildLabelSheets() walks the positions of the layout and starts new pages,
 * labelRect() turns a position into a rectangle, and addLabel() divides that rectangle among the
 * title, the bars, the code and the location.
 */
#include "circulation/LabelSheet.h"

#include "printing/Barcode.h"
#include "printing/TextLayout.h"

#include <algorithm>

namespace polcaro::circulation {

using namespace printing;

// The names are also the lookup key and the value kept in the settings, so after a renaming the
// stored name falls back to the first layout. The sizes fill the A4 sheet evenly: for 4 x 10 the
// width is 8 + 4 x 48.5 + 8 = 210 mm.
const std::vector<LabelLayout>& labelLayouts() {
    static const std::vector<LabelLayout> layouts = {
        {QStringLiteral("3 x 8 (70 x 37 mm)"), 3, 8, 70.0, 37.0, 0.0, 0.5, 70.0, 37.0},
        {QStringLiteral("4 x 10 (48,5 x 25,4 mm)"), 4, 10, 48.5, 25.4, 8.0, 21.5, 48.5, 25.4},
        {QStringLiteral("2 x 7 (99,1 x 38,1 mm)"), 2, 7, 99.1, 38.1, 4.65, 15.15, 101.6, 38.1},
        {QStringLiteral("3 x 7 (70 x 42,3 mm)"), 3, 7, 70.0, 42.3, 0.0, 0.45, 70.0, 42.3},
    };
    return layouts;
}

const LabelLayout& labelLayout(const QString& name) {
    for (const LabelLayout& l : labelLayouts())
        if (l.name == name) return l;
    return labelLayouts().front();
}

// Position 3 on the 2 x 7 sheet is row 1, column 1, with its corner at 4.65 + 101.6 = 106.25 mm
// and 15.15 + 38.1 = 53.25 mm. The pitch counts here, not the label width, as these columns have a
// gap between them.
QRectF LabelLayout::labelRect(int position) const {
    const int row = position / columns;
    const int column = position % columns;
    return {left + column * columnPitch, top + row * rowPitch, width, height};
}

namespace {

constexpr double kInset = 2.5;  // the text and bars keep off the label's die-cut edge

void addLine(Page& page, const QString& text, const FontSpec& font, double x, double y,
             double width, Align align) {
    const QString shown = cutToWidth(text, font, width);
    if (shown.isEmpty()) return;
    const double w = textWidthMm(font, shown);
    const double h = lineHeightMm(font);
    double left = x;
    if (align == Align::Centre) left = x + (width - w) / 2;
    PageText t;
    t.text = shown;
    t.font = font;
    // `rect` fits the text as measured, while `box` keeps the full width the line was given.
    t.rect = QRectF(left, y, w, h);
    t.box = QRectF(x, y, width, h);
    t.align = align;
    page.texts.push_back(t);
}

void addLabel(Page& page, const LabelBook& book, const QRectF& label) {
    const QRectF inner = label.adjusted(kInset, kInset, -kInset, -kInset);
    const FontSpec titleFont = arial(label.height() < 30 ? 7 : 8).bold().font;
    const FontSpec codeFont = arial(label.height() < 30 ? 7 : 8).font;
    const FontSpec placeFont = arial(7).font;
    const double titleH = lineHeightMm(titleFont);
    const double codeH = lineHeightMm(codeFont);
    const double placeH = lineHeightMm(placeFont);

    addLine(page, book.title, titleFont, inner.left(), inner.top(), inner.width(), Align::Left);
    const double barsTop = inner.top() + titleH + 0.8;
    // The bars take the height the three text lines leave. The 1.6 mm is the 0.8 mm gap above the
    // bars plus 0.8 mm between the code and the location.
    const double barsHeight = inner.height() - titleH - codeH - placeH - 1.6;
    for (const QRectF& bar :
         code128Bars(book.code, QRectF(inner.left(), barsTop, inner.width(), barsHeight)))
        page.bars.push_back({bar});
    addLine(page, book.code, codeFont, inner.left(), barsTop + barsHeight, inner.width(),
            Align::Centre);
    addLine(page, QStringLiteral("Megtalálható: ") + book.location, placeFont, inner.left(),
            inner.bottom() - placeH, inner.width(), Align::Left);
}

}  // namespace

PageModel buildLabelSheets(const std::vector<LabelBook>& books, const LabelLayout& layout,
                           int firstPosition) {
    PageModel model;
    model.title = QStringLiteral("Vonalkódos címkék");
    const int perSheet = layout.labelsPerSheet();
    // A position outside the sheet is pulled to its nearest end. The layout must hold at least one
    // label, or the clamp has no valid range.
    int position = std::clamp(firstPosition, 1, perSheet) - 1;
    for (const LabelBook& book : books) {
        if (model.pages.empty() || position >= perSheet) {
            // The first page keeps the chosen start; later pages begin at 0. Seven books from
            // position 20 on a sheet of 24 put five labels on the first page and two on the
            // second.
            if (!model.pages.empty()) position = 0;
            Page page;
            page.number = model.pageCount() + 1;
            model.pages.push_back(std::move(page));
        }
        addLabel(model.pages.back(), book, layout.labelRect(position));
        ++position;
    }
    return model;
}

}  // namespace polcaro::circulation
