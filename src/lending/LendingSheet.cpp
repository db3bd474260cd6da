#include "lending/LendingSheet.h"

#include "printing/ReportPreviewer.h"
#include "printing/StandardPageFooter.h"

namespace polcaro::lending {

using namespace printing;

namespace {

constexpr double kHeaderHeight = 17.7;
// The detail band is designed 249.8 mm high, which with the header and the standard footer is
// 1.1 mm more than an A4 page holds between its margins, and would push the sheet onto a second
// page. It ends where the footer begins instead; its last element stands at 230.7 mm.
constexpr double kDetailHeight = 277.0 - kHeaderHeight - kStandardFooterHeightMm;

// Box heights: one line of 10 pt text, two lines, one line of 14 pt.
constexpr double kLine = 4.6;
constexpr double kTwoLines = 9.2;
constexpr double kLargeLine = 6.4;

const QString kSignature = QString(62, QLatin1Char('-'));

}  // namespace

LendingSheet::LendingSheet(const QString& sheetTitle, const QString& stateText)
    : ReportTemplate(sheetTitle) {
    Band& header = addSheetHeader(*this, kHeaderHeight, sheetTitle);
    company = &header.addLabel({0, 10.1, header.width(), kLine}, {}, arial(10).centred().wrap());

    Band& d = detail(kDetailHeight);
    values = layOutSheet(d, {kSheetCaptionX, kLine, kTwoLines});

    // The due date stands in the free room above the state; a sheet without one prints neither.
    const double lendingX = 46.0;
    dueDateCaption = &d.addLabel({kSheetCaptionX, 135.2}, {}, arial(10).bold());
    dueDate = &d.addLabel({lendingX, 135.2, 140.5, kLine}, {}, arial(10).bold().wrap());
    d.addLabel({kSheetCaptionX, 143.9}, QStringLiteral("Állapot:"), arial(14).bold());
    state = &d.addLabel({25.1, 143.9, 140.5, kLargeLine}, stateText, arial(14).bold().wrap());

    // The signatures.
    const double signatureWidth = 65.9;
    const std::pair<double, const char*> signatures[] = {{kSheetCaptionX, "Átadó"},
                                                         {119.1, "Átvevő"}};
    for (const auto& [x, who] : signatures) {
        d.addLabel({x, 196.6, signatureWidth}, kSignature, arial(9).centred());
        d.addLabel({x, 201.6, signatureWidth}, QString::fromUtf8(who),
                   arial(10).italic().centred());
    }

    d.addSystemData({0, 230.7, d.width()}, SystemData::DateTime,
                    arial(11).bold().italic().centred());

    addStandardPageFooter(*this);
}

void LendingSheet::fill(const SheetData& data) {
    company->setCaption(data.company);
    values.fill(data);
    dueDateCaption->setCaption(data.dueDate.isEmpty() ? QString()
                                                      : QStringLiteral("Lejárat napja:"));
    dueDate->setCaption(data.dueDate);
}

void LendingSheet::fillAndPreview(const SheetData& data, ReportPreviewer& previewer) {
    fill(data);
    preview(previewer);
}

TQuickReport22::TQuickReport22()
    : LendingSheet(QStringLiteral("Kölcsönzési lap"), QStringLiteral("Nyitott !!!")) {}

TQuickReport30::TQuickReport30()
    : LendingSheet(QStringLiteral("Visszavételezési lap"), QStringLiteral("Lezárt !!!")) {}

}  // namespace polcaro::lending
