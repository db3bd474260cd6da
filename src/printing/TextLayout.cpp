#include "printing/TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBoundaryFinder>
#include <memory>

namespace polcaro::printing {

namespace {

// Layout resolution: at 1200 dpi a device pixel is 0.02 mm, far below what the eye or a printer
// shows, so widths measured here hold on every output. Glyph advances come rounded to whole
// device pixels; 1200 dpi is also the resolution of the PDF writer and of high-resolution
// printers, so the lines measured here are laid out the same way there.
constexpr double kLayoutDpi = 1200.0;
constexpr double kMmPerInch = 25.4;
constexpr double kFitTolerance = 1e-6;

const QPaintDevice& layoutDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / kMmPerInch * 1000.0);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return device;
}

double toMm(qreal devicePixels) {
    return devicePixels * kMmPerInch / kLayoutDpi;
}

const QFontMetricsF& metrics(const FontSpec& font) {
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    // Consecutive measurements mostly use the same font: skip building the key then.
    static FontSpec lastFont;
    static const QFontMetricsF* last = nullptr;
    if (last && font == lastFont) return *last;
    const QString key = font.describe();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(makeFont(font), &layoutDevice()));
    lastFont = font;
    last = it->get();
    return *last;
}

// Positions in `text` where a cut may fall: after each whole character (grapheme cluster).
QList<int> characterEnds(const QString& text) {
    QList<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype pos = finder.toNextBoundary(); pos > 0; pos = finder.toNextBoundary())
        ends << int(pos);
    return ends;
}

// The largest of the increasing cut positions whose start of `text` fits, with that start's
// width; position -1 when none fits.
MeasuredLine lastFitting(const QString& text, const QList<int>& cuts, const FontSpec& font,
                         double width, int* position) {
    int lo = 0;
    int hi = int(cuts.size()) - 1;
    *position = -1;
    MeasuredLine best;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const QString start = text.left(cuts[mid]);
        const double w = textWidthMm(font, start);
        if (w <= width + kFitTolerance) {
            *position = cuts[mid];
            best = {start, w};
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ');
}

MeasuredLine cutLine(const QString& text, const FontSpec& font, double width) {
    const double full = textWidthMm(font, text);
    if (full <= width + kFitTolerance) return {text, full};
    int position = -1;
    MeasuredLine cut = lastFitting(text, characterEnds(text), font, width, &position);
    return position > 0 ? cut : MeasuredLine{};
}

void wrapParagraph(QString rest, const FontSpec& font, double width, QList<MeasuredLine>& lines) {
    if (rest.isEmpty()) {
        lines.append(MeasuredLine{});
        return;
    }
    while (!rest.isEmpty()) {
        const double full = textWidthMm(font, rest);
        if (full <= width + kFitTolerance) {
            lines.append({rest, full});
            return;
        }
        // Possible breaks: the end of each word, i.e. a blank that follows a non-blank.
        QList<int> wordEnds;
        for (int i = 1; i < rest.size(); ++i) {
            if (isBlank(rest[i]) && !isBlank(rest[i - 1])) wordEnds << i;
        }
        int cut = -1;
        MeasuredLine line = lastFitting(rest, wordEnds, font, width, &cut);
        if (cut > 0) {
            lines.append(line);
            rest = rest.mid(cut);
        } else {
            // The first word alone is wider than the frame: print what fits of it.
            const int end = wordEnds.isEmpty() ? int(rest.size()) : wordEnds.first();
            lines.append(cutLine(rest.left(end), font, width));
            rest = rest.mid(end);
        }
        int skip = 0;
        while (skip < rest.size() && isBlank(rest[skip])) ++skip;
        rest = rest.mid(skip);
    }
}

}  // namespace

double textWidthMm(const FontSpec& font, const QString& text) {
    return toMm(metrics(font).horizontalAdvance(text));
}

double lineHeightMm(const FontSpec& font) {
    return toMm(metrics(font).height());
}

double lineSpacingMm(const FontSpec& font) {
    return toMm(metrics(font).lineSpacing());
}

double ascentMm(const FontSpec& font) {
    return toMm(metrics(font).ascent());
}

QString cutToWidth(const QString& text, const FontSpec& font, double widthMm) {
    return cutLine(text, font, widthMm).text;
}

QList<MeasuredLine> measuredLines(const QString& text, const FontSpec& font, double widthMm,
                                  bool wrap) {
    QStringList paragraphs;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        QString normalised = text;
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = normalised.split(QLatin1Char('\n'));
    } else {
        paragraphs << text;
    }
    QList<MeasuredLine> lines;
    for (const QString& paragraph : paragraphs) {
        if (widthMm <= 0)
            lines.append({paragraph, textWidthMm(font, paragraph)});
        else if (wrap)
            wrapParagraph(paragraph, font, widthMm, lines);
        else
            lines.append(cutLine(paragraph, font, widthMm));
    }
    return lines;
}

QStringList breakLines(const QString& text, const FontSpec& font, double widthMm, bool wrap) {
    QStringList out;
    for (const MeasuredLine& line : measuredLines(text, font, widthMm, wrap)) out << line.text;
    return out;
}

}  // namespace polcaro::printing
