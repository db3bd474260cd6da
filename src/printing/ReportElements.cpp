/*
 * Turns the elements of one band into page items: each render takes its frame in millimetres
 * within the band, shifts it by the context's origin and appends texts, images, rectangles or
 * lines to the page. All text elements share one render, which asks the virtual text() for the
 * string, has measuredLines cut or wrap it and then places the lines. At the visible height, text
 * loses whole lines, pictures and rectangles get a clip, and vertical lines are shortened.
 */
#include "printing/ReportElements.h"

#include "common/DateText.h"
#include "printing/ReportDataSource.h"
#include "printing/TextLayout.h"

#include <algorithm>

namespace polcaro::printing {

namespace {

// Slack in millimetres, so that rounding in sums such as f.y + f.height neither drops a line nor
// adds a clip when something ends exactly at the limit.
constexpr double kTolerance = 1e-6;

// The part of the band that prints, on the page.
QRectF visibleBand(const RenderContext& c) {
    return QRectF(c.origin.x(), c.origin.y(), c.bandWidth, c.visibleHeight);
}

// How wide an automatic-width text may grow from its anchor before it meets a band edge.
double automaticLimit(const Frame& f, Align align, double bandWidth) {
    // A width of zero or less counts as zero, which puts the anchor at f.x for every alignment:
    // right-aligned text ends there and centred text is centred on it.
    const double width = std::max(f.width, 0.0);
    switch (align) {
        case Align::Left:
            return bandWidth - f.x;
        case Align::Right:
            return f.x + width;
        case Align::Centre: {
            const double centre = f.x + width / 2;
            // Centred text grows equally both ways, so the nearer edge decides: in a 190 mm band a
            // centre at 60 gives 2 * min(60, 130) = 120 mm.
            return 2 * std::min(centre, bandWidth - centre);
        }
    }
    return 0;
}

// The result is negative when the text is wider than the room: 30 mm centred in 20 mm gives -5, so
// automatic text overhangs its frame equally on both sides.
double alignedOffset(Align align, double room, double width) {
    switch (align) {
        case Align::Left:
            return 0;
        case Align::Right:
            return room - width;
        case Align::Centre:
            return (room - width) / 2;
    }
    return 0;
}

}  // namespace

void TextElement::render(const RenderContext& c, Page& page) const {
    const QString value = text(c);
    if (value.isEmpty()) return;
    const Frame& f = frame();
    const FontSpec& font = style_.font;
    const bool automatic = style_.autoWidth || f.width <= 0;

    QList<MeasuredLine> lines;
    if (automatic) {
        const double limit = automaticLimit(f, style_.align, c.bandWidth);
        // measuredLines takes a width of zero or less as no limit, so an anchor at or past the
        // band's edge must stop here or its text would print uncut.
        if (limit <= 0) return;
        lines = measuredLines(value, font, limit, false);
    } else {
        lines = measuredLines(value, font, f.width, style_.wordWrap || alwaysWraps());
    }

    double bottom = c.visibleHeight;
    if (f.height > 0) bottom = std::min(bottom, f.y + f.height);
    const double spacing = lineSpacingMm(font);
    const double height = lineHeightMm(font);
    const double frameWidth = std::max(f.width, 0.0);

    for (int i = 0; i < lines.size(); ++i) {
        const double top = f.y + i * spacing;
        // Lines only get lower, so the first that does not fit ends the loop. With y 0, height 10,
        // spacing 5 and line height 4.5, the second line ends at 9.5 and prints; the third would
        // end at 14.5.
        if (top + height > bottom + kTolerance) break;
        const QString& line = lines[i].text;
        // An empty line adds no item but keeps its place, because top is computed from i.
        if (line.isEmpty()) continue;
        const double width = lines[i].widthMm;
        double boxLeft = f.x;
        double boxWidth = frameWidth;
        if (automatic) {
            // Shrinks the box to the text itself: right-aligned in a frame at x 10, 40 wide, a 25
            // mm text gets a box from 25 to 50. The offset added for left below is then 0.
            boxLeft = f.x + alignedOffset(style_.align, frameWidth, width);
            boxWidth = width;
        }
        const double left = boxLeft + alignedOffset(style_.align, boxWidth, width);
        PageText item;
        item.text = line;
        item.font = font;
        item.rect = QRectF(c.origin.x() + left, c.origin.y() + top, width, height);
        item.box = QRectF(c.origin.x() + boxLeft, c.origin.y() + top, boxWidth, height);
        item.align = automatic ? Align::Left : style_.align;
        page.texts.push_back(std::move(item));
    }
}

QString DataTextElement::text(const RenderContext& c) const {
    if (!c.source || c.row < 0) return {};
    return c.source->text(c.row, column_);
}

QString SystemDataElement::text(const RenderContext& c) const {
    switch (what_) {
        case SystemData::DateTime:
            return dateTimeText(c.now);
        case SystemData::Date:
            return dateText(c.now.date());
        case SystemData::Time:
            return c.now.time().toString(QStringLiteral("HH:mm:ss"));
        case SystemData::PageNumber:
            return QString::number(c.pageNumber);
    }
    return {};
}

void ImageElement::render(const RenderContext& c, Page& page) const {
    const Frame& f = frame();
    if (picture_.isNull() || f.width <= 0 || f.height <= 0 || f.y >= c.visibleHeight) return;
    PageImage item;
    item.rect = QRectF(c.origin.x() + f.x, c.origin.y() + f.y, f.width, f.height);
    item.image = picture_;
    // The rectangle keeps its full size, so the picture is cut and not squeezed: y 20 and height
    // 30 with 40 visible gives a picture down to 50, clipped at 40.
    if (f.y + f.height > c.visibleHeight + kTolerance) item.clip = visibleBand(c);
    page.images.push_back(std::move(item));
}

void ShapeElement::render(const RenderContext& c, Page& page) const {
    const Frame& f = frame();
    const double x = c.origin.x();
    const double y = c.origin.y();
    switch (kind_) {
        case ShapeKind::Rectangle: {
            if (f.y >= c.visibleHeight) return;
            PageRect item;
            item.rect = QRectF(x + f.x, y + f.y, f.width, f.height);
            item.penWidth = penWidth_;
            if (f.y + f.height > c.visibleHeight + kTolerance) item.clip = visibleBand(c);
            page.rects.push_back(item);
            return;
        }
        case ShapeKind::HorizontalLine: {
            const double lineY = f.y + std::max(f.height, 0.0) / 2;
            // Unlike the other shapes, a line lying exactly on the visible bottom still prints, as
            // a closing rule at the band's lower edge needs.
            if (lineY > c.visibleHeight + kTolerance) return;
            page.lines.push_back(
                {QLineF(x + f.x, y + lineY, x + f.x + f.width, y + lineY), penWidth_});
            return;
        }
        case ShapeKind::VerticalLine: {
            if (f.y >= c.visibleHeight) return;
            const double lineX = x + f.x + std::max(f.width, 0.0) / 2;
            const double end = std::min(f.y + f.height, c.visibleHeight);
            page.lines.push_back({QLineF(lineX, y + f.y, lineX, y + end), penWidth_});
            return;
        }
    }
}

}  // namespace polcaro::printing
