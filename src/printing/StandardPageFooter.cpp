/*
 * Fills a template's page footer with a rule, a line holding time, name and page number, and a web
 * address below.
 */
#include "printing/StandardPageFooter.h"

#include "printing/ReportTemplate.h"
#include "printing/TextLayout.h"

namespace polcaro::printing {

namespace {

constexpr double kFirstLineMm = 1.0;
constexpr double kSecondLineMm = 5.6;
constexpr double kRulePenMm = 0.3;

}  // namespace

Band& addStandardPageFooter(ReportTemplate& report) {
    Band& band = report.pageFooter(kStandardFooterHeightMm);
    // pageFooter returns the existing band on a repeated call, so without this its old elements
    // would print along with the new ones.
    band.clear();
    const double width = band.width();

    const TextStyle first = arialNarrow(10).bold().italic().automaticWidth();
    const QString pageWord = QStringLiteral(". oldal");
    const double pageWordWidth = textWidthMm(first.font, pageWord);

    band.addShape({0, 0, width, 0}, ShapeKind::HorizontalLine, kRulePenMm);
    band.addSystemData({0, kFirstLineMm}, SystemData::DateTime, first.left());
    band.addLabel({0, kFirstLineMm, width}, QStringLiteral("Polcaro"), first.centred());
    // The number's frame stops where the word begins: with a word 12 mm wide in a 190 mm band, it
    // ends at 178. They are separate elements because only the word is italic.
    band.addSystemData({0, kFirstLineMm, width - pageWordWidth}, SystemData::PageNumber,
                       first.italic(false).right());
    band.addLabel({0, kFirstLineMm, width}, pageWord, first.right());
    band.addLabel({0, kSecondLineMm, width}, kMakerWebAddress,
                  arial(9).underline().centred().automaticWidth());
    return band;
}

}  // namespace polcaro::printing
