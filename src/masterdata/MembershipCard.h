#pragma once
// The membership card: an A4 landscape page with the card in its top-left corner, printed
// once (no data source, no page header or footer). Its boxes are 65.9 mm wide:
//
//   "Tagsági Igazolvány"                      Bookman Old Style 16 bold, centred
//   ┌ company name and three address lines ┐  Bookman Old Style bold 10, 10, 9, 9, centred
//   ├ membership number                    ┤  Bookman Old Style 12 bold, centred
//   │ "Érvényes:"               validity     │  10 / 11 bold
//   ├ "Név:"                        name     ┤  Baskerville Old Face 10 bold / Arial 9 bold italic
//   │ "Cím:"                     address     │  address Arial 8, right-aligned, wrapped
//   ├ "Kiállítás helye, dátuma:"             ┤  Baskerville Old Face 10 bold
//   │        place, date of issue            │  Arial 8, centred
//   └ .......... (74 full stops) ..........  ┘  signature line
//     ▌▌▌ membership number as Code 128 ▌▌▌      below the card, for the desk's scanner
//
// TForm21 holds the template: the entry windows fill its labels and preview it.

#include "printing/ReportTemplate.h"

#include <array>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class LocalTable;
}
namespace polcaro::printing {
class ReportPreviewer;
}

namespace polcaro::masterdata {

// The width of the card's boxes.
inline constexpr double kCardWidthMm = 65.9;

// What a card prints.
struct MembershipCardData {
    // Company name and the three address lines (`CEG_NEV`, `CEG_CIMA`, `CEG_CIMB`, `CEG_CIMC`).
    std::array<QString, 4> company;
    QString membershipNumber;
    QString validity;
    QString name;
    QString address;
    // Place and date of issue.
    QString issued;
};

// The company lines from the local store's `Config`; a key that has no row gives an empty
// line. A read error shows "Hiba történt !!!" and leaves that line empty.
std::array<QString, 4> readCompanyLines(db::LocalTable& config, Dialogs& dialogs);
// The place and date of issue: the `CEG_KIALLH` value, ", " and `today` as a date text; only
// the date when the key has no row or holds no text. A read error shows "Hiba történt !!!" and
// gives the date alone.
QString readIssueLine(db::LocalTable& config, Dialogs& dialogs, const QDate& today);

class MembershipCardReport : public printing::ReportTemplate {
public:
    MembershipCardReport();

    // "Set caption" of every label from `data`.
    void fill(const MembershipCardData& data);

    std::array<printing::LabelElement*, 4> company{};
    printing::LabelElement* membershipNumber = nullptr;
    // The membership number as Code 128, below the card's boxes.
    printing::BarcodeElement* numberCode = nullptr;
    printing::LabelElement* validity = nullptr;
    printing::LabelElement* name = nullptr;
    printing::LabelElement* address = nullptr;
    printing::LabelElement* issued = nullptr;
};

// The holder of the membership card template. The labels keep their last values between
// previews; each fill sets all of them.
class TForm21 {
public:
    explicit TForm21(printing::ReportPreviewer& previewer);

    MembershipCardReport& report() { return report_; }
    const MembershipCardReport& report() const { return report_; }

    // Fills the card and shows it in the preview; returns when the preview closes.
    void fillAndPreview(const MembershipCardData& data);

private:
    printing::ReportPreviewer& previewer_;
    MembershipCardReport report_;
};

}  // namespace polcaro::masterdata
