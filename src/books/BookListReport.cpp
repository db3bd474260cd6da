/*
 * Lays out the book list with the book sheet's own page frame and line layout; the callback makes
 * each field a data text, which the detail band reads from the query through the formatted source.
 */
#include "books/BookListReport.h"

#include "books/BookSheetReport.h"

namespace polcaro::books {

using namespace printing;

TQuickReport55::TQuickReport55(const db::Dataset& query)
    : ReportTemplate(QStringLiteral("Könyv Adatok Listája")),
      source_(query, flagFormats(QStringLiteral("Konyv"))) {
    addBookPageFrame(*this, QStringLiteral("Könyv Adatok Listája"));
    Band& band = detail(109.0);
    band.bind(&source_);
    layOutBookLines(band, kBookLinesTop,
                    [&](const Frame& frame, const QString& column, const TextStyle& style) {
                        band.addDataText(frame, column, style);
                    });
}

}  // namespace polcaro::books
