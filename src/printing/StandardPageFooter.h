#pragma once
// The standard page footer that every report of the program prints.
//
// A 10.6 mm page footer band. A rule runs along its top edge. On its first line, in Arial Narrow
// 10 pt bold: the date and time the report was built at the left (italic), "Polcaro" centred
// (italic), and at the right the page number (not italic), right-aligned, followed directly by
// ". oldal" (italic), which ends at the right margin. Under them, centred, the maker's web
// address in Arial 9 pt underlined.

#include <QString>

namespace polcaro::printing {

class Band;
class ReportTemplate;

// The maker's web address printed in every page footer.
inline const QString kMakerWebAddress = QStringLiteral("https://polcaro.hu");

inline constexpr double kStandardFooterHeightMm = 10.6;

// Makes the template's page footer the standard one (replacing what the footer band held).
Band& addStandardPageFooter(ReportTemplate& report);

}  // namespace polcaro::printing
