#pragma once
// The spreadsheet catalogue import as the main window runs it: the file (CSV or XLSX), the
// column mapping window (starting from the mapping remembered in the local store's `Config`),
// the preview window of the import pipeline, its store with progress and cancel, the report.

#include "books/import/ImportMappingWindow.h"
#include "books/import/ImportPreviewWindow.h"

#include <QString>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::books {

class SheetImport {
public:
    SheetImport(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);

    // The whole command: asks for the file, then runs the two windows.
    void run();

    // The steps, each usable alone (tests drive them without modal windows):
    // reads the file and fills the mapping window; false (after the message) when unreadable
    // or without records.
    bool load(const QString& path);
    // After "Tovább": remembers the mapping and fills the preview window.
    void preparePreview();

    ImportMappingWindow& mappingWindow() { return mapping_; }
    ImportPreviewWindow& previewWindow() { return preview_; }

    // The local store's key of the remembered mapping.
    static QString configKey() { return QStringLiteral("KONYV_IMPORT_OSZLOPOK"); }
    static QString fileFilter() { return QStringLiteral("Táblázat (*.csv *.xlsx)"); }

private:
    QHash<QString, QString> remembered() const;

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    ImportMappingWindow mapping_;
    ImportPreviewWindow preview_;
    SheetTable table_;
};

}  // namespace polcaro::books
