/*
 * Turns one book into a block of export text by walking a fixed table of labels and columns,
 * asking the caller's function for each value, then appending the description and a closing rule.
 * The table's order is the order of the lines in the file.
 */
#include "discard/ExportRecord.h"

#include "common/DecimalText.h"

#include <QRegularExpression>

namespace polcaro::discard {

namespace {

struct Line {
    const char16_t* label;
    const char* column;
};

constexpr Line kLines[] = {
    {u"Cím", "CIM"},
    {u"Típus", "TIP"},
    {u"Kategória", "KAT"},
    {u"Kulcsszavak", "KSZO"},
    {u"Szerzo", "SZERZO"},
    {u"Kiadás", "KIADAS"},
    {u"Kiadás éve", "KIADEV"},
    {u"Kötetek száma", "KOTSZ"},
    {u"ISBN", "ISBN"},
    {u"Nyelv", "NYELV"},
    {u"Formátum", "FORMATUM"},
    {u"Oldalak száma", "OLDALSZ"},
    {u"Kötés", "KOTES"},
    {u"Borító", "BORITO"},
    {u"Súly", "SULY"},
    {u"Beszerzés módja", "BESZMODJA"},
    {u"Besz. biz. azon.", "BESZBIZAZ"},
    {u"Szállító", "BESZFORR"},
    {u"Beszerzés dátuma", "BESZDAT"},
    {u"Pénznem", "PENZNEM"},
    {u"Beszerzési ár", "BAR"},
    {u"Árfolyam", "ARFOLYAM"},
    {u"Besz.-i ár - HUF", "BARYOURCURR"},
    {u"Kiadáskori ár", "KIADASIAR"},
    {u"Érték", "ERTEK"},
    {u"Állapot", "ALLAPOT"},
    {u"Kiadó", "KIADO"},
    {u"Nyomda", "NYOMDA"},
    {u"Készítési pldsz.", "KESZPSZ"},
    {u"Megtalálható", "MEGTALALH"},
    {u"Dedikálás", "DEDIKALAS"},
    {u"Tárolás dátuma", "TARDAT"},
};

constexpr int kLabelWidth = 17;
const QString kLineEnd = QStringLiteral("\r\n");

// "Cím" gets 14 blanks; a label of more than 17 characters would not be cut and would push its
// colon out of line.
QString labelled(const QString& label) {
    return label.leftJustified(kLabelWidth, QLatin1Char(' ')) + QStringLiteral(": ");
}

}  // namespace

QString exportValueText(const QVariant& value) {
    // Checked first, since a null integer would otherwise be written as 0.
    if (value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return decimalText(value.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QString::number(value.toLongLong());
        default:
            return value.toString();
    }
}

QString exportRecord(const BookValue& value) {
    QString out;
    for (const Line& line : kLines)
        out += labelled(QString::fromUtf16(line.label)) +
               exportValueText(value(QString::fromLatin1(line.column))) + kLineEnd;

    // The description keeps its own line breaks (CR LF, LF or CR); a break at its very end
    // does not open another line.
    QString description = value(QStringLiteral("LEIRAS")).toString();
    // CR LF stands first in the alternation; otherwise it would count as two breaks and add an
    // empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = description.split(breaks);
    // A text ending in a break splits into a last empty piece, which goes. Only one is dropped, so
    // of two breaks at the end one blank line remains.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    out += labelled(QStringLiteral("Leírás")) + lines.value(0) + kLineEnd;
    // The indent is 17 for the label plus 2 for ": ", which puts further lines under the first
    // one's text.
    for (qsizetype i = 1; i < lines.size(); ++i)
        out += QString(kLabelWidth + 2, QLatin1Char(' ')) + lines[i] + kLineEnd;

    out += QString(96, QLatin1Char('-')) + kLineEnd;
    return out;
}

}  // namespace polcaro::discard
