#pragma once
// The page model on paper and in files: a printer, a PDF file, PNG pictures of the pages.

#include "printing/PageModel.h"

#include <QImage>
#include <QList>

class QPrinter;

namespace polcaro::printing {

// Sets the printer to A4 in the model's orientation, full page (origin at the paper's corner)
// and names the document after the model's title.
void preparePrinter(QPrinter& printer, const PageModel& model);

// Prints the pages from `firstPage` to `lastPage` (1-based, inclusive; 0 for both means every
// page) on a printer prepared with preparePrinter. False when the printer could not start.
bool printPages(QPrinter& printer, const PageModel& model, int firstPage = 0, int lastPage = 0);

// Writes every page to a PDF file (A4, vector text with embedded fonts). False, with the reason
// in `error` (Hungarian, for the user), when the file cannot be written.
bool writePdf(const PageModel& model, const QString& path, QString* error = nullptr);

// One page as a white picture at `dpi` dots per inch; `pageIndex` is 0-based.
QImage renderPage(const PageModel& model, int pageIndex, double dpi);

// Writes each page as a PNG picture at `dpi`: a one-page report to `path` itself, longer ones to
// "name-1.png", "name-2.png"... beside it (path "x/lista.png" -> "x/lista-1.png"). Returns the
// files written, or an empty list with the reason in `error` (Hungarian, for the user).
QStringList writePngPages(const PageModel& model, const QString& path, double dpi,
                          QString* error = nullptr);

// The formats a report is saved in.
enum class SaveFormat { Pdf, Png };

// Where a save goes and in which format. A typed ".pdf" or ".png" suffix (any letter case)
// decides the format; otherwise the chosen format is used, a name without a suffix gets that
// format's suffix, and any other suffix is kept as the user's name.
struct SaveTarget {
    QString path;
    SaveFormat format = SaveFormat::Pdf;
};
SaveTarget saveTarget(const QString& typedPath, SaveFormat chosen);

// Saves the report to saveTarget(path, chosen): PNG pictures at 150 dpi or a PDF. Returns the
// path written first, or an empty string with the reason in `error`.
QString saveReport(const PageModel& model, const QString& path, SaveFormat chosen,
                   QString* error = nullptr);
// The same with PDF as the chosen format.
QString saveReport(const PageModel& model, const QString& path, QString* error = nullptr);

}  // namespace polcaro::printing
