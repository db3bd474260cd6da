/*
 * Lays out the printed list of lendings as a template whose constructor does all the work. It
 * fills a page header, binds one detail band to the query through source_, and places captions and
 * data texts on it at fixed millimetre positions. A data text holds just its column's name, so the
 * values come from the bound source.
 */
#include "lending/LendingListReport.h"

#include "printing/StandardPageFooter.h"

namespace polcaro::lending {

using namespace printing;

TQuickReport53::TQuickReport53(const db::Dataset& query)
    : ReportTemplate(QStringLiteral("Kölcsönzés Adatok Listája")),
      source_(query, flagFormats(QStringLiteral("Kolcsonzes"))) {
    Band& header = pageHeader(14.6);
    header.addLabel({0, 0, header.width()}, QStringLiteral("Kölcsönzés Adatok Listája"),
                    arial(16).bold().underline().centred());
    // The last line starts at 109.0, which leaves 12.7 mm below it in the band; a new line has to
    // fit in there or the band must grow.
    Band& band = detail(121.7);
    band.bind(&source_);
    const TextStyle text = arial(10);
    const TextStyle heading = arial(10).bold().italic().underline();
    constexpr double captionX = 4.2;
    // Puts a caption and its value on one height, bold or plain together: the title's caption
    // stands at 4.2 and KONYV_CIM at 24.1, both at 8.5.
    auto line = [&](double top, const QString& caption, const char* column, double valueX,
                    bool bold) {
        band.addLabel({captionX, top}, caption, text.bold(bold));
        band.addDataText({valueX, top}, QString::fromLatin1(column),
                         text.bold(bold).automaticWidth());
    };

    band.addLabel({captionX, 2.1}, QStringLiteral("Könyv adatok:"), heading);
    line(8.5, QStringLiteral("Cím:"), "KONYV_CIM", 24.1, true);
    line(14.8, QStringLiteral("Szerző:"), "KONYV_SZERZO", 24.1, false);
    line(20.9, QStringLiteral("ISBN:"), "KONYV_ISBN", 24.1, false);

    band.addLabel({captionX, 30.4}, QStringLiteral("Kölcsönző személy adatai:"), heading);
    line(38.6, QStringLiteral("Név:"), "KINEK_NEV", 29.9, true);
    line(44.7, QStringLiteral("Tagsági szám::"), "KINEK_TAGS_SZAM", 29.9, false);

    band.addLabel({captionX, 56.6}, QStringLiteral("Kölcsönzés adatai:"), heading);
    line(65.9, QStringLiteral("Elvitel időpontja:"), "ELVITEL_DATIDOP", 42.9, true);
    line(72.0, QStringLiteral("Könyv állapota:"), "ELVITEL_ALLAPOT", 42.9, false);
    line(80.7, QStringLiteral("Visszavétel időpontja:"), "VISSZAH_DATIDOP", 42.9, true);
    line(86.8, QStringLiteral("Könyv állapota:"), "VISSZAH_ALLAPOT", 42.9, false);

    band.addLabel({captionX, 96.8}, QStringLiteral("Egyéb adatok:"), heading);
    line(102.9, QStringLiteral("Selejtezve:"), "SELEJTEZVE", 42.9, false);
    // Placed by hand because line() starts each caption at captionX, while this pair shares the
    // height 102.9 with the SELEJTEZVE flag.
    band.addLabel({81.0, 102.9}, QStringLiteral("Selejtezés dátuma:"), text);
    band.addDataText({112.4, 102.9}, QStringLiteral("SELEJTEZVE_DAT"), text.automaticWidth());
    line(109.0, QStringLiteral("Sztornózva:"), "STORNVA", 42.9, false);
    addStandardPageFooter(*this);
}

}  // namespace polcaro::lending
