/*
 * Fixes the captions, columns and positions of the printed author, publisher, printing house,
 * supplier and person reports. Record sheets mostly hand a row table to the shared field sheet,
 * while the author sheet places its paired columns, photo and description itself. Lists first
 * create a band printed once, then the repeating band, and only then lay lines on it. Band heights
 * are plain numbers chosen for the number of lines, so a change to a line table has to be checked
 * against the height beside it.
 */
#include "masterdata/EntityBrowseTemplates.h"

#include "database/Dataset.h"

namespace polcaro::masterdata {

using namespace printing;

namespace {

const QString NEV = QStringLiteral("NEV");

// The name must stay first: the field sheet prints row 0 in bold and at its own distance from the
// others.
std::vector<SheetRow> firmSheet() {
    return {{QStringLiteral("Név:"), NEV},
            {QStringLiteral("Cím:"), QStringLiteral("CIM")},
            {QStringLiteral("Telefon:"), QStringLiteral("TEL")},
            {QStringLiteral("Fax:"), QStringLiteral("FAX")},
            {QStringLiteral("E-mail cím:"), QStringLiteral("EMAIL")},
            {QStringLiteral("Internet cím:"), QStringLiteral("WEB")}};
}

// Five lines, phone and fax sharing the third, so the last one starts at 4.2 + 4 * 6.1 = 28.6,
// inside the 36 mm band of the two lists that use it.
std::vector<ListLine> firmList() {
    return {{QStringLiteral("Név:"), NEV},
            {QStringLiteral("Cím:"), QStringLiteral("CIM")},
            {QStringLiteral("Telefon:"), QStringLiteral("TEL"), QStringLiteral("Fax:"),
             QStringLiteral("FAX")},
            {QStringLiteral("E-mail:"), QStringLiteral("EMAIL")},
            {QStringLiteral("Internet cím:"), QStringLiteral("WEB")}};
}

// The second caption ("Fax:") stands at the given place, its value a little to the right.
constexpr double kSecondValueGap = 10.0;

}  // namespace

// --- Authors -------------------------------------------------------------------------------

TQuickReport35::TQuickReport35() : EntityRecordReport(QStringLiteral("Szerző Adatok")) {
    Band& band = body();
    // The two year values start at 163.0 instead of 152.4, which gives the year captions 10.6 mm
    // more room than the nationality caption.
    constexpr double leftValue = 36.0, rightLabel = 131.2, rightValue = 152.4,
                     rightValueLow = 163.0;
    struct Pair {
        QString label, column;
        double valueX;
    };
    const std::pair<Pair, Pair> rows[] = {
        {{QStringLiteral("Név:"), NEV, leftValue},
         {QStringLiteral("Nemzetiség:"), QStringLiteral("NEMZETISEG"), rightValue}},
        {{QStringLiteral("Születési hely:"), QStringLiteral("SZUL_HELY"), leftValue},
         {QStringLiteral("Születési éve:"), QStringLiteral("SZUL_EV"), rightValueLow}},
        {{QStringLiteral("Elhalálozás helye:"), QStringLiteral("ELH_HELY"), leftValue},
         {QStringLiteral("Elhalálozás éve:"), QStringLiteral("ELH_EV"), rightValueLow}},
    };
    // The count matches the rows array above and has to grow with it. Captions go directly on the
    // band, values through addValue so that fill() finds them.
    for (int i = 0; i < 3; ++i) {
        const TextStyle style = i == 0 ? arial(10).bold() : arial(10);
        const double top = sheetRowTop(i);
        const auto& [left, right] = rows[i];
        band.addLabel({4.2, top}, left.label, style);
        // The left value ends 1 mm before the right caption: 131.2 - 36.0 - 1.0 = 94.2 mm wide.
        addValue({left.valueX, top, rightLabel - left.valueX - 1.0}, left.column, style);
        band.addLabel({rightLabel, top}, right.label, style);
        addValue({right.valueX, top, band.width() - right.valueX}, right.column, style);
    }
    band.addLabel({4.2, 33.1}, QStringLiteral("Fotó:"), arial(10));
    // The photo ends at 42.3 + 68.0 = 110.3, above the description's caption at 117.7; a taller
    // picture box means moving everything below it.
    photo = &band.addImage({4.2, 42.3, 77.5, 68.0});
    band.addLabel({4.2, 117.7}, QStringLiteral("Leírás:"), arial(10));
    description = &band.addMemo({4.2, 123.8, 178.1, 122.0}, arial(10));
    // The bottom of the description plus 2 mm, 247.8 in all. It repeats the memo's top and height,
    // so the three numbers change together.
    band.setHeight(123.8 + 122.0 + 2.0);
}

// fill() knows only the labels made by addValue, so the photo and the description are set here.
// Calling fill() alone on a report that is used again would leave the previous author's picture
// and text in place.
void TQuickReport35::fillAuthor(const db::Dataset& query, const QImage& picture,
                                const QString& text) {
    fill(query);
    photo->assignPicture(picture);
    description->setLines(text);
}

// --- Field sheets --------------------------------------------------------------------------

TQuickReport38::TQuickReport38()
    : FieldSheetReport(QStringLiteral("Kiadó Adatok"), firmSheet(), 28.8) {}

// Same rows and value column as the publisher sheet; a change in firmSheet() reaches both.
TQuickReport41::TQuickReport41()
    : FieldSheetReport(QStringLiteral("Nyomda Adatok"), firmSheet(), 28.8) {}

// Has its own row table because tax number and bank account stand between address and phone. The
// values start at 36.0 instead of 28.8 to clear the longer bank account caption. Eight rows make
// the band 59.4 + 4.0 = 63.4 mm high.
TQuickReport44::TQuickReport44()
    : FieldSheetReport(QStringLiteral("Szállító Adatok"),
                       {{QStringLiteral("Név:"), NEV},
                        {QStringLiteral("Cím:"), QStringLiteral("CIM")},
                        {QStringLiteral("Adószám:"), QStringLiteral("ADOSZ")},
                        {QStringLiteral("Bankszámla szám:"), QStringLiteral("BANKSZLA")},
                        {QStringLiteral("Telefon:"), QStringLiteral("TEL")},
                        {QStringLiteral("Fax:"), QStringLiteral("FAX")},
                        {QStringLiteral("E-mail cím:"), QStringLiteral("EMAIL")},
                        {QStringLiteral("Internet cím:"), QStringLiteral("WEB")}},
                       36.0) {}

// The person table's column names differ from the firms' ones: TELEFON and BANKSZLASZ here, TEL
// and BANKSZLA there. A name the query lacks prints as an empty value without any message, so a
// mistyped one is easy to miss. Eleven rows give a height of 77.7 + 4.0 = 81.7 mm.
TQuickReport47::TQuickReport47()
    : FieldSheetReport(QStringLiteral("Személy Adatok"),
                       {{QStringLiteral("Név:"), NEV},
                        {QStringLiteral("Cím:"), QStringLiteral("CIM")},
                        {QStringLiteral("Telefon:"), QStringLiteral("TELEFON")},
                        {QStringLiteral("E-mail:"), QStringLiteral("EMAIL")},
                        {QStringLiteral("Szem. ig. szám:"), QStringLiteral("SZIG")},
                        {QStringLiteral("Lakc. k. szám:"), QStringLiteral("LAKCIMK")},
                        {QStringLiteral("Adószám:"), QStringLiteral("ADOSZ")},
                        {QStringLiteral("Bankszámla sz.:"), QStringLiteral("BANKSZLASZ")},
                        {QStringLiteral("Tags.-i ig. szám:"), QStringLiteral("TAGS_SZAM")},
                        {QStringLiteral("Tagság érv.:"), QStringLiteral("TAGS_ERV")},
                        {QStringLiteral("Tags. ig. nyomt.:"), QStringLiteral("TAGS_NY")}},
                       36.0) {}

// --- Lists ---------------------------------------------------------------------------------

TQuickReport36::TQuickReport36(const db::Dataset& query)
    : EntityListReport(QStringLiteral("Szerző Adatok Listája"), query) {
    // Shared by the caption band and the repeating band; their two lines start at 4.2 and 10.3.
    constexpr double height = 14.8;
    const TextStyle style = arial(8).bold();
    // The captions once, laid out like the values of the repeating band below them.
    struct Place {
        QString label, column;
        double x;
        int line;
    };
    const Place places[] = {
        {QStringLiteral("Név:"), NEV, 4.2, 0},
        {QStringLiteral("Nemzetiség:"), QStringLiteral("NEMZETISEG"), 140.2, 0},
        {QStringLiteral("Születési hely:"), QStringLiteral("SZUL_HELY"), 4.2, 1},
        {QStringLiteral("Születési éve:"), QStringLiteral("SZUL_EV"), 54.2, 1},
        {QStringLiteral("Elhalálozás helye:"), QStringLiteral("ELH_HELY"), 87.3, 1},
        {QStringLiteral("Elhalálozás éve:"), QStringLiteral("ELH_EV"), 140.2, 1},
    };
    // The caption band is created before the repeating one. Both take their positions from the
    // same places table, so a caption cannot drift away from its column.
    Band& captions = once(height);
    Band& values = rows(height);
    // The right edges, entry for entry in the order of places: 1 mm before the next item on the
    // same line, or the band's edge for the last one. The birth place, for example, runs from 4.2
    // to 53.2 and is 49 mm wide. Moving an x in places means changing the edge of its left
    // neighbour here too.
    const double ends[] = {140.2 - 1.0, values.width(), 54.2 - 1.0,
                           87.3 - 1.0,  140.2 - 1.0,    values.width()};
    for (size_t i = 0; i < std::size(places); ++i) {
        const Place& p = places[i];
        captions.addLabel({p.x, listLineTop(p.line)}, p.label, style);
        values.addDataText({p.x, listLineTop(p.line), ends[i] - p.x}, p.column, style);
    }
}

TQuickReport39::TQuickReport39(const db::Dataset& query)
    : EntityListReport(QStringLiteral("Kiadó Adatok Listája"), query) {
    // An empty strip: nothing is laid on it, because the captions of this list repeat with each
    // record.
    once(2.1);
    rows(36.0);
    // The fax caption stands at 82.5 and its value at 92.5; the phone number before it may run
    // from 28.3 to 81.5.
    addLines(firmList(), {28.3, 82.5, 82.5 + kSecondValueGap});
}

TQuickReport42::TQuickReport42(const db::Dataset& query)
    : EntityListReport(QStringLiteral("Nyomda Adatok Listája"), query) {
    once(2.1);
    rows(36.0);
    // The same lines and places as in the publisher list, so the two stay alike only while both
    // calls are changed together.
    addLines(firmList(), {28.3, 82.5, 82.5 + kSecondValueGap});
}

TQuickReport45::TQuickReport45(const db::Dataset& query)
    : EntityListReport(QStringLiteral("Szállító Adatok Listája"), query) {
    once(2.1);
    // Seven lines, the last one starting at 4.2 + 6 * 6.1 = 40.8, which leaves 7.9 mm below its
    // top.
    rows(48.7);
    // The address follows the bank account here, whereas the supplier's record sheet prints it
    // directly after the name.
    addLines({{QStringLiteral("Név:"), NEV},
              {QStringLiteral("Adószám:"), QStringLiteral("ADOSZ")},
              {QStringLiteral("Bankszámla szám:"), QStringLiteral("BANKSZLA")},
              {QStringLiteral("Cím:"), QStringLiteral("CIM")},
              {QStringLiteral("Telefon:"), QStringLiteral("TEL"), QStringLiteral("Fax:"),
               QStringLiteral("FAX")},
              {QStringLiteral("E-mail:"), QStringLiteral("EMAIL")},
              {QStringLiteral("Internet cím:"), QStringLiteral("WEB")}},
             {34.4, 93.1, 93.1 + kSecondValueGap});
}

TQuickReport48::TQuickReport48(const db::Dataset& query)
    : EntityListReport(QStringLiteral("Személy Adatok Listája"), query) {
    once(2.1);
    // Holds seven lines, the notes caption and the notes box, which ends at 53.0 + 19.1 = 72.1.
    Band& band = rows(78.3);
    const std::vector<ListLine> lines = {
        {QStringLiteral("Név:"), NEV},
        {QStringLiteral("Cím:"), QStringLiteral("CIM")},
        {QStringLiteral("Telefon:"), QStringLiteral("TELEFON"), QStringLiteral("E-mail:"),
         QStringLiteral("EMAIL")},
        {QStringLiteral("Szem. ig. szám:"), QStringLiteral("SZIG"),
         QStringLiteral("Lakc. k. szám:"), QStringLiteral("LAKCIMK")},
        {QStringLiteral("Adószám:"), QStringLiteral("ADOSZ"), QStringLiteral("Bankszámla szám:"),
         QStringLiteral("BANKSZLASZ")},
        {QStringLiteral("Tags.-i ig. szám:"), QStringLiteral("TAGS_SZAM"),
         QStringLiteral("Tagság érv.:"), QStringLiteral("TAGS_ERV")},
        {QStringLiteral("Tags. ig. nyomt.:"), QStringLiteral("TAGS_NY")},
    };
    // The second values stand 28.9 mm after their captions, not the 10 mm used for the fax number,
    // because captions such as the bank account's are much longer.
    addLines(lines, {34.4, 91.0, 119.9});
    const TextStyle style = arial(8).bold();
    const int next = int(lines.size());
    band.addLabel({4.2, listLineTop(next)}, QStringLiteral("Egyebek::"), style);
    // The only value in these lists that wraps; its frame has a fixed height of 19.1 mm, unlike
    // those made by addLines, which give only a width.
    band.addDataText({4.2, listLineTop(next + 1), 175.9, 19.1}, QStringLiteral("EGYEB"),
                     style.wrap());
}

}  // namespace polcaro::masterdata
