/*
 * Lays out the caption and value pairs of a book and fills them from a dataset row. bookSheetLines
 * is the single table of captions and columns; layOutBookLines turns it into positions and leaves
 * placing each value to a callback. The constructor of TQuickReport54 builds the page once with
 * empty labels and remembers them by column. fill then only changes the texts, so it can run again
 * for another row without a new layout.
 */
#include "books/BookSheetReport.h"

#include "database/Dataset.h"
#include "printing/FormattedDatasetSource.h"
#include "printing/StandardPageFooter.h"
#include "printing/TextLayout.h"

namespace polcaro::books {

using namespace printing;

namespace {
// Between a caption and its value.
constexpr double kCaptionGap = 1.5;
constexpr double kLeft = 2.0;
}  // namespace

const std::vector<std::vector<BookLineItem>>& bookSheetLines() {
    // Built on the first call and kept for the life of the program, which is why callers can hold
    // the returned reference.
    static const std::vector<std::vector<BookLineItem>> lines = [] {
        // Captions hold accented letters and are read as UTF-8; column names are plain ASCII.
        auto item = [](const char* label, const char* column) {
            return BookLineItem{QString::fromUtf8(label), QString::fromLatin1(column)};
        };
        return std::vector<std::vector<BookLineItem>>{
            {item("Cím:", "CIM")},
            {item("Típus:", "TIP"), item("Kategória:", "KAT")},
            {item("Kulcsszavak:", "KSZO")},
            {item("Szerző:", "SZERZO"), item("Kiadás:", "KIADAS"), item("Kiadás éve:", "KIADEV")},
            {item("Köt. sz.::", "KOTSZ"), item("ISBN:", "ISBN"), item("Nyelv:", "NYELV"),
             item("Formátum:", "FORMATUM")},
            {item("Oldal sz.:", "OLDALSZ"), item("Kötés:", "KOTES"), item("Borító:", "BORITO"),
             item("Súly:", "SULY")},
            {item("Besz. mód.:", "BESZMODJA"), item("Besz. biz. sz.:", "BESZBIZAZ")},
            {item("Besz.-i forr.:", "BESZFORR"), item("Besz. dátuma:", "BESZDAT"),
             item("Pénznem:", "PENZNEM")},
            {item("Besz.-i ár:", "BAR"), item("Árfolyam:", "ARFOLYAM"),
             item("Besz.-i ár /HUF/:", "BARYOURCURR")},
            {item("Kiadáskori ár:", "KIADASIAR"), item("Érték:", "ERTEK"),
             item("Állapot:", "ALLAPOT")},
            {item("Kiadó:", "KIADO"), item("Nyomda:", "NYOMDA")},
            {item("Készítési pld. sz.:", "KESZPSZ"), item("Megtalálható:", "MEGTALALH")},
            {item("Dedikálások:", "DEDIKALAS")},
            {item("Tár. dátuma:", "TARDAT"), item("Selejtezve:", "SVE"),
             item("Selejtezés dátuma:", "SDAT")},
            {item("Selejtezés oka:", "SOK")},
            {item("Kölcsönözve:", "KVE")},
        };
    }();
    return lines;
}

void layOutBookLines(
    Band& band, double top,
    const std::function<void(const Frame&, const QString&, const TextStyle&)>& addValue) {
    const auto& lines = bookSheetLines();
    const double usable = band.width() - kLeft;
    for (size_t l = 0; l < lines.size(); ++l) {
        const double y = top + kBookLineStep * double(l);
        // Pairs share the line in equal slots; a value ends where the next slot begins.
        const double slot = usable / double(lines[l].size());
        for (size_t i = 0; i < lines[l].size(); ++i) {
            const BookLineItem& item = lines[l][i];
            const bool bold =
                item.column == QLatin1String("CIM") || item.column == QLatin1String("ISBN");
            const TextStyle style = arial(10).bold(bold);
            const double x = kLeft + slot * double(i);
            band.addLabel({x, y}, item.label, style);
            // The value starts after the measured width of its own caption in its own style, so
            // bold captions push their values further right.
            const double valueX = x + textWidthMm(style.font, item.label) + kCaptionGap;
            // Leaves 1 mm free before the next slot: a slot of 60 mm starting at 62 ends its value
            // at 121.
            const double end = x + slot - 1.0;
            // A caption that fills its slot would give a zero or negative width; the value then
            // keeps 1 mm.
            addValue({valueX, y, std::max(1.0, end - valueX)}, item.column, style);
        }
    }
}

void addBookPageFrame(ReportTemplate& report, const QString& title) {
    Band& header = report.pageHeader(14.6);
    header.addLabel({0, 0, header.width()}, title, arial(16).bold().underline().centred());
    addStandardPageFooter(report);
}

TQuickReport54::TQuickReport54() : ReportTemplate(QStringLiteral("Könyv adatok")) {
    addBookPageFrame(*this, QStringLiteral("Könyv adatok"));
    Band& band = detail(249.8);
    layOutBookLines(band, kBookLinesTop,
                    [&](const Frame& frame, const QString& column, const TextStyle& style) {
                        // The label is created empty and its address kept for fill(), so the
                        // labels must stay where they are as long as the report lives.
                        values_.emplace_back(column, &band.addLabel(frame, {}, style));
                    });
    // Sixteen lines of 6.4 mm from 2.0 plus 3.0 give 107.4 mm. The description area then runs from
    // 113.4 to 245.2 mm, inside the 249.8 mm band; another line in the table would push it past
    // the end.
    const double after = kBookLinesTop + kBookLineStep * double(bookSheetLines().size()) + 3.0;
    band.addLabel({kLeft, after}, QStringLiteral("Leírás:"), arial(10));
    description = &band.addRichText({kLeft + 6.0, after + 6.0, 176.7, 131.8}, arial(10));
}

// Null for a column that is not in bookSheetLines(), LEIRAS among them: that one is reached
// through `description`.
LabelElement* TQuickReport54::value(const QString& column) const {
    for (const auto& [name, label] : values_)
        if (name == column) return label;
    return nullptr;
}

void TQuickReport54::fill(const db::Dataset& query) {
    // Without a row each label is still set, from a null value, so texts of an earlier fill do not
    // remain.
    const bool hasRow = query.isOpen() && query.currentRow() >= 0;
    static const ValueFormats flags = flagFormats(QStringLiteral("Konyv"));
    for (const auto& [column, label] : values_) {
        // Columns with a flag format use it; the rest go through fieldText.
        const auto flag = flags.constFind(column);
        const QVariant v = hasRow ? query.value(column) : QVariant();
        label->setCaption(flag != flags.constEnd() ? (*flag)(v) : fieldText(v));
    }
    description->setLines(hasRow ? query.value(QStringLiteral("LEIRAS")).toString() : QString());
}

}  // namespace polcaro::books
