#include "masterdata/MembershipCard.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/LocalStore.h"
#include "printing/Barcode.h"

namespace polcaro::masterdata {

using namespace printing;

namespace {

// The value under `key`, or nothing when the key has no row or the read failed.
std::optional<QString> readKey(db::LocalTable& config, Dialogs& dialogs, const QString& key) {
    try {
        return config.readValue(key);
    } catch (const db::DbError&) {
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
        return std::nullopt;
    }
}

// Box tops and heights from the top of the card (the band's top edge).
constexpr double kCompanyTop = 7.9, kCompanyHeight = 26.7;
constexpr double kNumberTop = 33.6, kNumberHeight = 19.6;
constexpr double kPersonTop = 52.9, kPersonHeight = 25.7;
constexpr double kIssueTop = 78.3, kIssueHeight = 25.7;
// Below the card's boxes: the membership number as Code 128, for the lending desk's scanner.
constexpr double kCodeTop = kIssueTop + kIssueHeight, kCodeHeight = 15.0;
// The texts keep this distance from the box sides.
constexpr double kInset = 1.5;
constexpr double kInnerWidth = kCardWidthMm - 2 * kInset;

}  // namespace

std::array<QString, 4> readCompanyLines(db::LocalTable& config, Dialogs& dialogs) {
    static const QString keys[] = {QStringLiteral("CEG_NEV"), QStringLiteral("CEG_CIMA"),
                                   QStringLiteral("CEG_CIMB"), QStringLiteral("CEG_CIMC")};
    std::array<QString, 4> lines;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = readKey(config, dialogs, keys[i]).value_or(QString());
    return lines;
}

QString readIssueLine(db::LocalTable& config, Dialogs& dialogs, const QDate& today) {
    const QString place =
        readKey(config, dialogs, QStringLiteral("CEG_KIALLH")).value_or(QString());
    // An empty stored place (the company window stores empty fields as empty values) would
    // print a line that begins with the comma.
    if (place.trimmed().isEmpty()) return dateText(today);
    return place + QStringLiteral(", ") + dateText(today);
}

MembershipCardReport::MembershipCardReport()
    : ReportTemplate(QStringLiteral("Tagsági Igazolvány"), PageOrientation::Landscape) {
    Band& card = detail(kCodeTop + kCodeHeight + 1.0);
    // The captions and the values beside them are placed so that they share a baseline.

    card.addLabel({0, 0, kCardWidthMm}, QStringLiteral("Tagsági Igazolvány"),
                  bookman(16).bold().centred());

    card.addShape({0, kCompanyTop, kCardWidthMm, kCompanyHeight});
    const double companySizes[] = {10, 10, 9, 9};
    const double companyTops[] = {10.9, 16.2, 21.5, 26.4};
    for (size_t i = 0; i < company.size(); ++i)
        company[i] = &card.addLabel({kInset, companyTops[i], kInnerWidth}, {},
                                    bookman(companySizes[i]).bold().centred());

    card.addShape({0, kNumberTop, kCardWidthMm, kNumberHeight});
    membershipNumber =
        &card.addLabel({kInset, kNumberTop + 2.4, kInnerWidth}, {}, bookman(12).bold().centred());
    card.addLabel({kInset, kNumberTop + 12.2}, QStringLiteral("Érvényes:"), bookman(10));
    validity = &card.addLabel({kInset + 20.0, kNumberTop + 11.9, kInnerWidth - 20.0}, {},
                              bookman(11).bold().right());

    card.addShape({0, kPersonTop, kCardWidthMm, kPersonHeight});
    card.addLabel({kInset, kPersonTop + 2.0}, QStringLiteral("Név:"), baskerville(10).bold());
    name = &card.addLabel({kInset + 10.0, kPersonTop + 3.0, kInnerWidth - 10.0}, {},
                          arial(9).bold().italic().right());
    card.addLabel({kInset, kPersonTop + 8.6}, QStringLiteral("Cím:"), baskerville(10).bold());
    address = &card.addLabel({kInset + 10.0, kPersonTop + 9.7, kInnerWidth - 10.0, 12.0}, {},
                             arial(8).right().wrap());

    card.addShape({0, kIssueTop, kCardWidthMm, kIssueHeight});
    card.addLabel({kInset, kIssueTop + 2.0}, QStringLiteral("Kiállítás helye, dátuma:"),
                  baskerville(10).bold());
    issued = &card.addLabel({kInset, kIssueTop + 8.2, kInnerWidth}, {}, arial(8).centred());
    card.addLabel({kInset, kIssueTop + 19.0, kInnerWidth}, QString(74, QLatin1Char('.')),
                  arial(8).centred());

    numberCode = &card.addBarcode({kInset, kCodeTop + 1.5, kInnerWidth, kCodeHeight - 3.0});
}

void MembershipCardReport::fill(const MembershipCardData& data) {
    for (size_t i = 0; i < company.size(); ++i) company[i]->setCaption(data.company[i]);
    membershipNumber->setCaption(data.membershipNumber);
    numberCode->setCode(data.membershipNumber.trimmed());
    validity->setCaption(data.validity);
    name->setCaption(data.name);
    address->setCaption(data.address);
    issued->setCaption(data.issued);
}

TForm21::TForm21(printing::ReportPreviewer& previewer) : previewer_(previewer) {}

void TForm21::fillAndPreview(const MembershipCardData& data) {
    report_.fill(data);
    report_.preview(previewer_);
}

}  // namespace polcaro::masterdata
