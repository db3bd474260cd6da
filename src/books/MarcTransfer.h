#pragma once
// Books in and out as MARC records, without a window.
//
// Export: every book of the catalogue, or the books a browse search finds (the same columns
// and pattern as the book browse search), written as MARC21 records in UTF-8, ISO 2709 or
// MARCXML, with a progress display that may stop it. Every field that maps is written
// (catalogue/BookMarc), so importing the file into an empty catalogue gives the same books.
//
// Import: the records of a file (ISO 2709 or MARCXML, MARC21 or UNIMARC) become the records
// of the book import pipeline (books/import): each record's mapped fields and its description,
// numbered by its place in the file; a record that cannot be read is refused with the reason.

#include "books/import/BookImport.h"
#include "catalogue/MarcWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace polcaro {
class Progress;
}
namespace polcaro::db {
class Connection;
}

namespace polcaro::books {

struct MarcExportReport {
    int written = 0;
    QStringList refused;  // "<title>: <reason>" for a book the form cannot hold
    bool cancelled = false;
};

// Writes the books (all when `searchText` is empty) to `device`. Throws db::DbError when the
// books cannot be read; a device that refuses the bytes throws std::runtime_error.
MarcExportReport exportMarc(const db::Connection& connection, const QString& searchText,
                            QIODevice& device, catalogue::MarcFileForm form, Progress& progress);

// The records of a MARC file for the import pipeline, and the records that could not be read
// (place and reason).
struct MarcImportRecords {
    std::vector<ImportRecord> records;
    std::vector<std::pair<int, QString>> unreadable;
    int count() const { return int(records.size() + unreadable.size()); }
};
MarcImportRecords readMarcImport(const QByteArray& fileBytes);

// The preview of a MARC file: the pipeline's preview of the readable records, and a refused
// line in its place for each unreadable one.
std::vector<ImportItem> previewMarcImport(BookImport& import, const MarcImportRecords& records);

}  // namespace polcaro::books
