#include "printing/FontSpec.h"

namespace polcaro::printing {

QString FontSpec::describe() const {
    QString out = family + QLatin1Char(' ') + QString::number(pointSize);
    if (bold) out += QStringLiteral(" bold");
    if (italic) out += QStringLiteral(" italic");
    if (underline) out += QStringLiteral(" underline");
    return out;
}

QString printFamily(const QString& templateFamily) {
    struct Mapping {
        const char* from;
        const char* to;
    };
    static constexpr Mapping kMappings[] = {
        {"Arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Bookman Old Style", "URW Bookman"},
        // Baskerville Old Face is a high-contrast book serif; Palatino's clone is the closest
        // in colour and width among the fonts every Debian installation of the program has.
        {"Baskerville Old Face", "P052"},
    };
    for (const Mapping& m : kMappings) {
        if (templateFamily.compare(QLatin1String(m.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.to);
    }
    return templateFamily;
}

QFont makeFont(const FontSpec& spec) {
    QFont font;
    font.setFamilies({printFamily(spec.family)});
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace polcaro::printing
