/*
 * Places the captions and value boxes of a lending sheet on a report band and later writes a
 * lending's data into them. layOutSheet creates the labels once and returns pointers to the value
 * labels; SheetValues::fill then sets their captions from a SheetData, so one layout can be filled
 * repeatedly.
 */
#include "lending/SheetLayout.h"

namespace polcaro::lending {

using namespace printing;

// Every label pointer is dereferenced unchecked, so all twelve must have been set, as layOutSheet
// does. An empty string overwrites the earlier caption, so no value of the previous sheet remains.
void SheetValues::fill(const SheetData& d) const {
    const std::pair<LabelElement*, const QString*> values[] = {
        {title, &d.title},
        {author, &d.author},
        {isbn, &d.isbn},
        {edition, &d.edition},
        {year, &d.year},
        {bookCondition, &d.bookCondition},
        {name, &d.name},
        {membershipNumber, &d.membershipNumber},
        {address, &d.address},
        {phone, &d.phone},
        {takeAwayTime, &d.takeAwayTime},
        {returnTime, &d.returnTime}};
    for (const auto& [label, value] : values) label->setCaption(*value);
}

Band& addSheetHeader(ReportTemplate& report, double height, const QString& title) {
    Band& header = report.pageHeader(height);
    header.addLabel({0, 0, header.width()}, title, arial(16).bold().underline().centred());
    return header;
}

SheetValues layOutSheet(Band& band, const SheetForm& form) {
    const TextStyle heading = arial(10).bold().italic().underline();
    // A caption and its value's box on one line.
    auto pair = [&](double top, const QString& caption, double valueX, double width, bool bold,
                    double height) -> LabelElement* {
        band.addLabel({kSheetCaptionX, top}, caption, arial(10).bold(bold));
        // The value label starts empty and is returned for fill to write to. It wraps only when a
        // height above 0 is given.
        return &band.addLabel({valueX, top, width, height}, {},
                              arial(10).bold(bold).wrap(height > 0));
    };
    const double line = form.valueHeight;
    const QString rule(140, QLatin1Char('-'));
    SheetValues v;

    band.addLabel({form.headingX, 2.1}, QStringLiteral("Könyv adatok:"), heading);
    // Each block has its own left edge for values but the same right edge: 23.3 + 163.2, 29.6 +
    // 156.9 and 46.0 + 140.5 all give 186.5. When moving an edge, change the width with it.
    const double bookX = 23.3;
    v.title = pair(8.5, QStringLiteral("Cím:"), bookX, 163.2, true, line);
    v.author = pair(14.8, QStringLiteral("Szerző:"), bookX, 163.2, false, line);
    v.isbn = pair(20.9, QStringLiteral("ISBN:"), bookX, 29.9, false, line);
    v.edition = pair(27.0, QStringLiteral("Kiadás:"), bookX, 29.9, false, line);
    v.year = pair(33.1, QStringLiteral("Kiadás éve:"), bookX, 40.5, false, line);
    // The condition has its own height because its text may need more lines; from 39.2 there are
    // 11.6 units down to the rule at 50.8.
    v.bookCondition =
        pair(39.2, QStringLiteral("Állapot:"), bookX, 163.2, false, form.conditionHeight);
    band.addLabel({0, 50.8, band.width()}, rule, arial(11).bold());

    band.addLabel({form.headingX, 59.3}, QStringLiteral("Kölcsönző személy adatai:"), heading);
    const double personX = 29.6;
    // These rows are 6.1 units apart, so a larger `valueHeight` would make the boxes overlap.
    v.name = pair(65.6, QStringLiteral("Név:"), personX, 156.9, true, line);
    v.membershipNumber = pair(71.7, QStringLiteral("Tagsági szám::"), personX, 156.9, false, line);
    v.address = pair(77.8, QStringLiteral("Cím:"), personX, 156.9, false, line);
    v.phone = pair(83.9, QStringLiteral("Telefon:"), personX, 156.9, false, line);
    band.addLabel({0, 93.1, band.width()}, rule, arial(11).bold());

    band.addLabel({form.headingX, 101.6}, QStringLiteral("Kölcsönzés adatai:"), heading);
    const double lendingX = 46.0;
    v.takeAwayTime = pair(116.7, QStringLiteral("Elvitel időpontja:"), lendingX, 140.5, true, line);
    v.returnTime =
        pair(127.0, QStringLiteral("Visszavétel időpontja:"), lendingX, 140.5, true, line);
    return v;
}

}  // namespace polcaro::lending
