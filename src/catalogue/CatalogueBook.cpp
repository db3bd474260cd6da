/*
 * Brings texts from catalogue records into a form the book table can hold. latin2Text replaces
 * what latin2 lacks, columnWidth takes a column's limit from the schema, and fitted cuts a text to
 * such a limit. A replacement can lengthen the text ("…" becomes three dots), so cutting has to
 * come after latin2Text.
 */
#include "catalogue/CatalogueBook.h"

#include "common/Latin2.h"
#include "database/Schema.h"

namespace polcaro::catalogue {

const QStringList& mappedColumns() {
    static const QStringList columns = {
        QStringLiteral("CIM"),    QStringLiteral("KSZO"),    QStringLiteral("SZERZO"),
        QStringLiteral("KIADAS"), QStringLiteral("KIADEV"),  QStringLiteral("ISBN"),
        QStringLiteral("NYELV"),  QStringLiteral("OLDALSZ"), QStringLiteral("KIADO")};
    return columns;
}

QString latin2Text(const QString& text) {
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (const QChar c : composed) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n')) {
            out += QLatin1Char(' ');
            continue;
        }
        if (latin2Representable(c)) {
            out += c;
            continue;
        }
        // Reached only by characters latin2 lacks. Each `continue` here belongs to the for loop,
        // so a replaced character skips the fallbacks below.
        switch (c.unicode()) {
            case 0x00F5: out += QChar(0x0151); continue;  // õ → ő
            case 0x00FB: out += QChar(0x0171); continue;  // û → ű
            case 0x00D5: out += QChar(0x0150); continue;  // Õ → Ő
            case 0x00DB: out += QChar(0x0170); continue;  // Û → Ű
            case 0x2018: case 0x2019: case 0x201A: case 0x2032: out += QLatin1Char('\''); continue;
            case 0x201C: case 0x201D: case 0x201E: case 0x00AB: case 0x00BB: case 0x2033:
                out += QLatin1Char('"');
                continue;
            case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212:
                out += QLatin1Char('-');
                continue;
            case 0x2026: out += QStringLiteral("..."); continue;
            case 0x20AC: out += QStringLiteral("EUR"); continue;
            default: break;
        }
        // A letter with a mark latin2 lacks: its base letter when latin2 has that.
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        // "ñ" decomposes to "n" and a tilde, so "n" is written. A character without a
        // decomposition gives itself back and goes on to the "?".
        if (!decomposed.isEmpty() && decomposed.at(0) != c &&
            latin2Representable(decomposed.at(0))) {
            out += decomposed.at(0);
            continue;
        }
        if (c.isHighSurrogate()) continue;  // the low half becomes the one "?"
        out += QLatin1Char('?');
    }
    return out;
}

int columnWidth(const QString& column) {
    // Looked up once, on the first call. An unknown table or column gives 0, which fitted takes as
    // no limit.
    static const db::Table* books = db::schemaTable(QStringLiteral("Konyv"));
    const db::Column* c = books ? books->column(column) : nullptr;
    return c ? c->width : 0;
}

QString fitted(const QString& text, int width) {
    return width > 0 && text.size() > width ? text.left(width) : text;
}

}  // namespace polcaro::catalogue
