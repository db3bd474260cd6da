#pragma once
// Fonts of the report templates. Templates name the fonts the printed forms were designed with
// (Arial, Arial Narrow, Bookman Old Style, Baskerville Old Face); the engine prints them with
// installed look-alikes so that layout and look do not depend on those fonts being present.

#include <QFont>
#include <QString>

namespace polcaro::printing {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;

    // "Arial 10 bold italic underline" (only the styles that are on): the form the page model
    // dump prints and the key of the measuring cache.
    QString describe() const;
};

// The installed family that prints a template family: Arial -> Liberation Sans, Arial Narrow
// -> Liberation Sans Narrow, Bookman Old Style -> URW Bookman, Baskerville Old Face -> P052
// (compared without regard to letter case). Any other family is used as it is.
QString printFamily(const QString& templateFamily);

// The QFont that measures and paints this font description: the mapped family, the point size and
// styles, no hinting (so that measurements made at one resolution hold at every other).
QFont makeFont(const FontSpec& spec);

}  // namespace polcaro::printing
