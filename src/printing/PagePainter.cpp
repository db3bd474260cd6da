/*
 * Draws one page by multiplying its millimetre coordinates by the device's resolution, leaving the
 * painter's own transform alone. Images come first and texts last, so later kinds lie over earlier
 * ones. The caller's painter state is saved at the start and put back at the end.
 */
#include "printing/PagePainter.h"

#include <QPainter>
#include <QPen>

namespace polcaro::printing {

namespace {

QRectF scaled(const QRectF& r, double k) {
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

QPen pen(double widthMm, double k) {
    QPen p(Qt::black);
    // A 0.2 mm pen at 1200 dpi is about 9.4 dots wide.
    p.setWidthF(widthMm * k);
    // Flat caps end a line exactly at its end points, and mitred joins keep rectangle corners
    // square.
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

Qt::Alignment qtAlignment(Align align) {
    switch (align) {
        case Align::Left:
            return Qt::AlignLeft;
        case Align::Centre:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double k) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Rectangles are outlines, so the caller's brush must not fill them.
    painter.setBrush(Qt::NoBrush);

    for (const PageImage& image : page.images) {
        // Saving around each image keeps its clip from cutting the items after it.
        painter.save();
        if (!image.clip.isNull()) painter.setClipRect(scaled(image.clip, k));
        painter.drawImage(scaled(image.rect, k), image.image);
        painter.restore();
    }
    for (const PageRect& rect : page.rects) {
        painter.save();
        if (!rect.clip.isNull()) painter.setClipRect(scaled(rect.clip, k));
        painter.setPen(pen(rect.penWidth, k));
        painter.drawRect(scaled(rect.rect, k));
        painter.restore();
    }
    if (!page.bars.empty()) {
        // Bars touch their neighbours exactly: no antialiased seams between them.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const PageBar& bar : page.bars) painter.drawRect(scaled(bar.rect, k));
        painter.restore();
    }
    for (const PageLine& line : page.lines) {
        painter.setPen(pen(line.penWidth, k));
        painter.drawLine(QLineF(line.line.p1() * k, line.line.p2() * k));
    }
    // Text is drawn in the pen's colour; on a page without lines the pen would still be the
    // caller's.
    painter.setPen(Qt::black);
    for (const PageText& text : page.texts) {
        painter.setFont(makeFont(text.font));
        // The box is as high as the line; the text must not be clipped at it (descenders,
        // italic overhang), only aligned in it.
        painter.drawText(
            scaled(text.box, k),
            int(qtAlignment(text.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip),
            text.text);
    }
    painter.restore();
}

}  // namespace polcaro::printing
