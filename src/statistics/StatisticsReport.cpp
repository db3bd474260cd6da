/*
 * Lays out the statistics printout once, in the constructor, with one detail band for the rows of
 * the given dataset.
 */
#include "statistics/StatisticsReport.h"

#include "printing/DatasetSource.h"
#include "printing/StandardPageFooter.h"

namespace polcaro::statistics {

using namespace printing;

TQuickReport59::TQuickReport59(const db::Dataset& rows)
    : ReportTemplate(QStringLiteral("Statisztikai Adatok")), source_(datasetSource(rows)) {
    Band& header = pageHeader(30.4);
    header.addLabel({0, 0, header.width()}, QStringLiteral("Statisztikai Adatok"),
                    arial(16).bold().underline().centred());
    // Starts empty; the window sets the text through this pointer before each preview.
    subtitle = &header.addLabel({0, 10.3, header.width()}, {}, arial(10).bold().italic().centred());
    header.addLabel({2.6, 25.4}, QStringLiteral("Azonosító"), arial(10).bold());
    header.addLabel({114.0, 25.4}, QStringLiteral("Tárolva"), arial(10).bold());

    Band& row = detail(6.9);
    row.addDataText({2.6, 0, 109.8}, QStringLiteral("SZOV"), arial(10));
    row.addDataText({114.0, 0, 73.8}, QStringLiteral("NUM"), arial(10));
    // Only the address is passed, so the source is a member of the report and not a local.
    bind(&source_);

    addStandardPageFooter(*this);
}

}  // namespace polcaro::statistics
