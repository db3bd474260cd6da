#pragma once
// Place and look of the elements on a band. Everything is in millimetres from the band's
// top-left corner.
//
//   band.addLabel({4.2, 8.5}, "Cím:", arial(10).bold());
//   band.addDataText({23.3, 8.5, 163.2, 9.0}, "CIM", arial(10).bold().wrap());

#include "printing/FontSpec.h"

namespace polcaro::printing {

// An element's frame. A width of 0 (or less) means automatic width: the text takes the width it
// needs. A height of 0 (or less) means automatic height: as many lines as the text has. A
// positive width and height make a fixed-size box, which prints only what fits inside it.
struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

enum class Align { Left, Centre, Right };

// Font, alignment, word wrap and width mode of a text element. The fluent setters return a
// changed copy, so a style can be written in one expression at the element.
struct TextStyle {
    FontSpec font;
    Align align = Align::Left;
    // Breaks the text at blanks to the frame's width. A word longer than the width is cut at the
    // frame's edge. Without it every line of the text (split at line breaks) prints on one line,
    // cut at the frame's width.
    bool wordWrap = false;
    // The text takes the width it needs on one line per line break. It grows from the frame's
    // left edge (Left), its centre (Centre) or its right edge (Right), and is cut only at the
    // band's edges.
    bool autoWidth = false;

    TextStyle bold(bool on = true) const {
        TextStyle s = *this;
        s.font.bold = on;
        return s;
    }
    TextStyle italic(bool on = true) const {
        TextStyle s = *this;
        s.font.italic = on;
        return s;
    }
    TextStyle underline(bool on = true) const {
        TextStyle s = *this;
        s.font.underline = on;
        return s;
    }
    TextStyle size(double points) const {
        TextStyle s = *this;
        s.font.pointSize = points;
        return s;
    }
    TextStyle family(const QString& name) const {
        TextStyle s = *this;
        s.font.family = name;
        return s;
    }
    TextStyle left() const {
        TextStyle s = *this;
        s.align = Align::Left;
        return s;
    }
    TextStyle centred() const {
        TextStyle s = *this;
        s.align = Align::Centre;
        return s;
    }
    TextStyle right() const {
        TextStyle s = *this;
        s.align = Align::Right;
        return s;
    }
    TextStyle wrap(bool on = true) const {
        TextStyle s = *this;
        s.wordWrap = on;
        return s;
    }
    TextStyle automaticWidth(bool on = true) const {
        TextStyle s = *this;
        s.autoWidth = on;
        return s;
    }
};

// A regular left-aligned style in the given template font.
inline TextStyle textStyle(const QString& family, double points) {
    TextStyle s;
    s.font.family = family;
    s.font.pointSize = points;
    return s;
}
inline TextStyle arial(double points) {
    return textStyle(QStringLiteral("Arial"), points);
}
inline TextStyle arialNarrow(double points) {
    return textStyle(QStringLiteral("Arial Narrow"), points);
}
inline TextStyle bookman(double points) {
    return textStyle(QStringLiteral("Bookman Old Style"), points);
}
inline TextStyle baskerville(double points) {
    return textStyle(QStringLiteral("Baskerville Old Face"), points);
}

}  // namespace polcaro::printing
