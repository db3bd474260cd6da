#pragma once
// The laid-out pages of a report: what stands where on each page, in millimetres from the
// paper's top-left corner. The preview, the printer and PDF all paint this one model; tests
// read it directly.

#include "printing/FontSpec.h"
#include "printing/TextStyle.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace polcaro::printing {

enum class PageOrientation { Portrait, Landscape };

// One line of text.
struct PageText {
    QString text;
    FontSpec font;
    // Where the text stands: its left edge, top, advance width and line height (ascent plus
    // descent), alignment already applied.
    QRectF rect;
    // The frame the line was aligned in (for a fixed-size element its frame's width, for an
    // automatic-width one the text's own rectangle). Painters align the text within it, so a
    // device whose font metrics differ by a hair still keeps right and centred texts in place.
    QRectF box;
    Align align = Align::Left;
};

struct PageLine {
    QLineF line;
    double penWidth = 0.2;
};

// A rectangle outline; when `clip` is not null only the part inside it shows.
struct PageRect {
    QRectF rect;
    double penWidth = 0.2;
    QRectF clip;
};

// A filled black rectangle: the bars of a barcode, kept as vectors so print and PDF stay sharp.
struct PageBar {
    QRectF rect;
};

// A picture stretched into `rect`; when `clip` is not null only the part inside it shows (a band
// cut at the bottom of the page).
struct PageImage {
    QRectF rect;
    QImage image;
    QRectF clip;
};

struct Page {
    int number = 0;  // 1-based
    std::vector<PageImage> images;
    std::vector<PageRect> rects;
    std::vector<PageBar> bars;
    std::vector<PageLine> lines;
    std::vector<PageText> texts;

    // Every text of the page in the order the bands printed them.
    QStringList textList() const;
    // The first text item whose text equals `text`, or nullptr.
    const PageText* findText(const QString& text) const;
    // Every text item whose text equals `text`.
    std::vector<const PageText*> findTexts(const QString& text) const;
};

struct PageModel {
    QString title;
    PageOrientation orientation = PageOrientation::Portrait;
    std::vector<Page> pages;

    // A4 in millimetres in the model's orientation.
    QSizeF pageSizeMm() const;
    int pageCount() const { return int(pages.size()); }
};

// A4 sheet and the margins every template uses.
inline constexpr double kA4ShortMm = 210.0;
inline constexpr double kA4LongMm = 297.0;
inline constexpr double kPageMarginMm = 10.0;

QSizeF a4SizeMm(PageOrientation orientation);

}  // namespace polcaro::printing
