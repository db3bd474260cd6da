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

constexpr double kCaptionX = 4.2;
// Box heights: one line of 10 pt text, two lines, one line of 14 pt.
constexpr double kLine = 4.6;
constexpr double kTwoLines = 9.2;
constexpr double kLargeLine = 6.4;

const QString kRule = QString(140, QLatin1Char('-'));
const QString kSignature = QString(62, QLatin1Char('-'));

}  // namespace

LendingSheetReport::LendingSheetReport(const QString& sheetTitle, const QString& stateText)
    : ReportTemplate(sheetTitle) {
    Band& header = pageHeader(kHeaderHeight);
    header.addLabel({0, 0, header.width()}, sheetTitle, arial(16).bold().underline().centred());
    company = &header.addLabel({0, 10.1, header.width(), kLine}, {}, arial(10).centred().wrap());

    Band& d = detail(kDetailHeight);
    const TextStyle section = arial(10).bold().italic().underline();
    const TextStyle plain = arial(10).wrap();
    const TextStyle strong = arial(10).bold().wrap();

    // The book.
    d.addLabel({kCaptionX, 2.1}, QStringLiteral("Könyv adatok:"), section);
    const double bookX = 23.3;
    d.addLabel({kCaptionX, 8.5}, QStringLiteral("Cím:"), arial(10).bold());
    bookTitle = &d.addLabel({bookX, 8.5, 163.2, kLine}, {}, strong);
    d.addLabel({kCaptionX, 14.8}, QStringLiteral("Szerző:"), arial(10));
    author = &d.addLabel({bookX, 14.8, 163.2, kLine}, {}, plain);
    d.addLabel({kCaptionX, 20.9}, QStringLiteral("ISBN:"), arial(10));
    isbn = &d.addLabel({bookX, 20.9, 29.9, kLine}, {}, plain);
    d.addLabel({kCaptionX, 27.0}, QStringLiteral("Kiadás:"), arial(10));
    edition = &d.addLabel({bookX, 27.0, 29.9, kLine}, {}, plain);
    d.addLabel({kCaptionX, 33.1}, QStringLiteral("Kiadás éve:"), arial(10));
    year = &d.addLabel({bookX, 33.1, 40.5, kLine}, {}, plain);
    d.addLabel({kCaptionX, 39.2}, QStringLiteral("Állapot:"), arial(10));
    bookCondition = &d.addLabel({bookX, 39.2, 163.2, kTwoLines}, {}, plain);

    d.addLabel({0, 50.8, d.width()}, kRule, arial(11).bold());

    // The borrower.
    d.addLabel({kCaptionX, 59.3}, QStringLiteral("Kölcsönző személy adatai:"), section);
    const double personX = 29.6;
    d.addLabel({kCaptionX, 65.6}, QStringLiteral("Név:"), arial(10).bold());
    name = &d.addLabel({personX, 65.6, 156.9, kLine}, {}, strong);
    d.addLabel({kCaptionX, 71.7}, QStringLiteral("Tagsági szám::"), arial(10));
    membershipNumber = &d.addLabel({personX, 71.7, 156.9, kLine}, {}, plain);
    d.addLabel({kCaptionX, 77.8}, QStringLiteral("Cím:"), arial(10));
    address = &d.addLabel({personX, 77.8, 156.9, kLine}, {}, plain);
    d.addLabel({kCaptionX, 83.9}, QStringLiteral("Telefon:"), arial(10));
    phone = &d.addLabel({personX, 83.9, 156.9, kLine}, {}, plain);

    d.addLabel({0, 93.1, d.width()}, kRule, arial(11).bold());

    // The lending.
    d.addLabel({kCaptionX, 101.6}, QStringLiteral("Kölcsönzés adatai:"), section);
    const double lendingX = 46.0;
    d.addLabel({kCaptionX, 116.7}, QStringLiteral("Elvitel időpontja:"), arial(10).bold());
    takeAwayTime = &d.addLabel({lendingX, 116.7, 140.5, kLine}, {}, strong);
    d.addLabel({kCaptionX, 127.0}, QStringLiteral("Visszavétel időpontja:"), arial(10).bold());
    returnTime = &d.addLabel({lendingX, 127.0, 140.5, kLine}, {}, strong);
    // The due date stands in the free room above the state; a sheet without one prints neither.
    dueDateCaption = &d.addLabel({kCaptionX, 135.2}, {}, arial(10).bold());
    dueDate = &d.addLabel({lendingX, 135.2, 140.5, kLine}, {}, strong);
    d.addLabel({kCaptionX, 143.9}, QStringLiteral("Állapot:"), arial(14).bold());
    state = &d.addLabel({25.1, 143.9, 140.5, kLargeLine}, stateText, arial(14).bold().wrap());

    // The signatures.
    const double signatureWidth = 65.9;
    const std::pair<double, const char*> signatures[] = {{kCaptionX, "Átadó"}, {119.1, "Átvevő"}};
    for (const auto& [x, who] : signatures) {
        d.addLabel({x, 196.6, signatureWidth}, kSignature, arial(9).centred());
        d.addLabel({x, 201.6, signatureWidth}, QString::fromUtf8(who),
                   arial(10).italic().centred());
    }

    d.addSystemData({0, 230.7, d.width()}, SystemData::DateTime,
                    arial(11).bold().italic().centred());

    addStandardPageFooter(*this);
}

void LendingSheetReport::fill(const SheetData& data) {
    company->setCaption(data.company);
    bookTitle->setCaption(data.title);
    author->setCaption(data.author);
    isbn->setCaption(data.isbn);
    edition->setCaption(data.edition);
    year->setCaption(data.year);
    bookCondition->setCaption(data.bookCondition);
    name->setCaption(data.name);
    membershipNumber->setCaption(data.membershipNumber);
    address->setCaption(data.address);
    phone->setCaption(data.phone);
    takeAwayTime->setCaption(data.takeAwayTime);
    returnTime->setCaption(data.returnTime);
    dueDateCaption->setCaption(data.dueDate.isEmpty() ? QString()
                                                      : QStringLiteral("Lejárat napja:"));
    dueDate->setCaption(data.dueDate);
}

void LendingSheetReport::fillAndPreview(const SheetData& data, ReportPreviewer& previewer) {
    fill(data);
    preview(previewer);
}

TQuickReport22::TQuickReport22()
    : LendingSheetReport(QStringLiteral("Kölcsönzési lap"), QStringLiteral("Nyitott !!!")) {}

TQuickReport30::TQuickReport30()
    : LendingSheetReport(QStringLiteral("Visszavételezési lap"), QStringLiteral("Lezárt !!!")) {}

}  // namespace polcaro::lending
