/*
 * Writes a page model as plain text by looping over each page's lists in the order the painter
 * uses. Millimetre values go through mm(), and captions and the title through quoted(), so a quote
 * inside a text cannot end its field early. A clip is written only when it is set, and all bars of
 * a page are condensed into one line.
 */
#include "printing/PageModelDump.h"

namespace polcaro::printing {

namespace {

// 12.34 gives "12.3", while -0.04 would give "-0.0" and is written as "0.0".
QString mm(double v) {
    // "-0.0" and "0.0" are the same place.
    QString s = QString::number(v, 'f', 1);
    return s == QLatin1String("-0.0") ? QStringLiteral("0.0") : s;
}

QString rectText(const QRectF& r) {
    return QStringLiteral("x=%1 y=%2 w=%3 h=%4")
        .arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()));
}

QString quoted(const QString& text) {
    QString escaped = text;
    // Backslashes go first; done second, this would double the ones added before the quotes.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace

QString dumpPageModel(const PageModel& model) {
    QString out;
    // The values go in through one arg() call, which replaces all markers in a single pass, so a
    // title holding "%2" is kept as it is.
    out += QStringLiteral("report %1 A4 %2, %3 page%4\n")
               .arg(quoted(model.title),
                    model.orientation == PageOrientation::Portrait ? QStringLiteral("portrait")
                                                                   : QStringLiteral("landscape"),
                    QString::number(model.pageCount()),
                    model.pageCount() == 1 ? QString() : QStringLiteral("s"));
    for (const Page& page : model.pages) {
        out += QStringLiteral("page %1\n").arg(page.number);
        for (const PageImage& i : page.images) {
            out += QStringLiteral("  image %1 picture=%2x%3")
                       .arg(rectText(i.rect))
                       .arg(i.image.width())
                       .arg(i.image.height());
            if (!i.clip.isNull()) out += QStringLiteral(" clip=(%1)").arg(rectText(i.clip));
            out += QLatin1Char('\n');
        }
        for (const PageRect& r : page.rects) {
            out += QStringLiteral("  rect  %1 pen=%2").arg(rectText(r.rect), mm(r.penWidth));
            if (!r.clip.isNull()) out += QStringLiteral(" clip=(%1)").arg(rectText(r.clip));
            out += QLatin1Char('\n');
        }
        if (!page.bars.empty()) {
            // Uniting with a null rectangle gives the other one, so the bounds start at the first
            // bar and do not stretch to the page's corner.
            QRectF all;
            for (const PageBar& b : page.bars) all = all.united(b.rect);
            out += QStringLiteral("  bars  %1 count=%2\n").arg(rectText(all)).arg(page.bars.size());
        }
        for (const PageLine& l : page.lines) {
            out += QStringLiteral("  line  %1,%2 -> %3,%4 pen=%5\n")
                       .arg(mm(l.line.x1()), mm(l.line.y1()), mm(l.line.x2()), mm(l.line.y2()),
                            mm(l.penWidth));
        }
        for (const PageText& t : page.texts) {
            out += QStringLiteral("  text  %1 [%2] %3\n")
                       .arg(rectText(t.rect), t.font.describe(), quoted(t.text));
        }
    }
    return out;
}

}  // namespace polcaro::printing
