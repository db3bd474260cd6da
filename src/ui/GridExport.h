#pragma once
// The export of a grid: every row of its dataset (the rows of its current filter or search,
// all of them, also those the dataset has not read yet), the grid's shown columns in their
// visual order with their titles and their texts as the grid shows them, to a CSV or XLSX
// file (SheetWriter). The rows go from one forward-only read of the dataset's own statement
// (Dataset::readSelection) through the grid's column texts straight to the file, so an
// export of 100 000 rows holds one row at a time and leaves the dataset as it was.
//
// Every DatasetGrid carries the command in its context menu ("Exportálás (CSV, XLSX) ..."),
// so every list, browse and statistics window has it in the same place. The command asks for
// the file, shows a progress bar that can be cancelled (a cancelled export writes no file),
// and reports how many rows were written.

#include "ui/SheetWriter.h"

#include <QString>
#include <QStringList>

namespace polcaro {
class Dialogs;
class Progress;
}  // namespace polcaro

namespace polcaro::ui {

class DatasetGrid;

// The outcome of an export.
struct GridExportResult {
    bool written = false;
    bool cancelled = false;
    int rows = 0;
    QString error;  // why the file could not be written
};

// Writes the grid's rows to `path` in `format`, stepping `progress` (which may cancel).
GridExportResult exportGrid(const DatasetGrid& grid, const QString& path, SheetFormat format,
                            Progress& progress);

// The titles of the grid's shown columns, left to right, as exported.
QStringList exportTitles(const DatasetGrid& grid);

// The command: asks for the file through `dialogs` (CSV or XLSX; a typed ".csv"/".xlsx"
// decides, a name without either gets the chosen filter's suffix), exports, and says how it
// ended. `progress` is the program's bar unless given.
void runGridExport(const DatasetGrid& grid, Dialogs& dialogs, Progress* progress = nullptr);

// Puts the export command into the grid's context menu (its questions in the program's own
// dialogs).
void installGridExport(DatasetGrid& grid);

// Texts of the command.
inline QString exportActionText() { return QStringLiteral("Exportálás (CSV, XLSX) ..."); }
inline QString exportCaption() { return QStringLiteral("Exportálás:"); }
inline QString csvFilter() { return QStringLiteral("CSV fájl, pontosvesszővel (*.csv)"); }
inline QString xlsxFilter() { return QStringLiteral("Excel munkafüzet (*.xlsx)"); }
inline QString exportDoneText(int rows, const QString& path) {
    return QStringLiteral("%1 sor exportálva:\n%2").arg(rows).arg(path);
}
inline QString exportCancelledText() {
    return QStringLiteral("Az exportálás megszakítva, a fájl nem készült el.");
}
inline QString exportFailedText(const QString& path, const QString& reason) {
    return QStringLiteral("A fájl írása nem sikerült !\n%1\n%2").arg(path, reason);
}

}  // namespace polcaro::ui
