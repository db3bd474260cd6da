#pragma once
// Measuring text in millimetres and breaking it into the lines that a frame prints.
//
// Measurements are made once, at a fixed high resolution without hinting, and the page model
// keeps their results; every output (preview, printer, PDF) then paints the same lines. Needs a
// QGuiApplication (fonts). User-interface thread only (the metrics are cached).

#include "printing/FontSpec.h"

#include <QStringList>

namespace polcaro::printing {

// Advance width of one line of text.
double textWidthMm(const FontSpec& font, const QString& text);
// Ascent plus descent: the room one line needs. A line prints in a box only when this much room
// is left below its top.
double lineHeightMm(const FontSpec& font);
// The distance from one line's top to the next line's top (height plus the font's leading).
double lineSpacingMm(const FontSpec& font);
// Distance from a line's top to its baseline.
double ascentMm(const FontSpec& font);

// The lines that a text prints as in a frame `widthMm` wide; a width of 0 or less is unlimited.
// Line breaks ("\n", "\r\n") always start a new line; an empty line stays an empty line.
// With `wrap`, a line is broken at blanks, the blanks at a break are dropped, and a word wider
// than the frame is cut at the frame's edge (the rest of the word is not printed). Without
// `wrap`, each line is cut at the frame's edge. Cutting keeps whole characters only.
QStringList breakLines(const QString& text, const FontSpec& font, double widthMm, bool wrap);

// The longest start of `text` (whole characters) that is at most `widthMm` wide.
QString cutToWidth(const QString& text, const FontSpec& font, double widthMm);

// A line of breakLines() with its advance width.
struct MeasuredLine {
    QString text;
    double widthMm = 0;
};
// breakLines() with each line's width, measured once.
QList<MeasuredLine> measuredLines(const QString& text, const FontSpec& font, double widthMm,
                                  bool wrap);

}  // namespace polcaro::printing
