#pragma once
// Books taken in from outside (a spreadsheet, catalogue records): the one pipeline every
// source feeds. A source turns its records into book field texts; the pipeline checks each
// record by the new-book rules, marks duplicates and refusals for a preview, stores the
// chosen ones through the new-book window's own store (BookStore::storeNewBook: the same
// checks, the same refusal of a title already stored, the reference lists extended), with
// progress and cancel, and reports what was stored, skipped and refused, with the reason for
// each.
//
// Use:
//     BookImport import(dataModule);
//     std::vector<ImportItem> items = import.preview(records);   // show, let the user choose
//     ImportReport report = import.store(items, progress);         // progress may cancel
//
// Nothing is written before store(); a cancelled store keeps the books stored until then.

#include "books/BookRecord.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace polcaro {
class Progress;
}
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::books {

// One record of a source: the texts of the book by column of `Konyv` (the columns of
// bookFields(), and LEIRAS for the description; a missing column is empty), the copies count
// under kImportCopies, and where the record stands in the source (a spreadsheet row number),
// by which the preview and the report name it.
struct ImportRecord {
    int place = 0;
    QHash<QString, QString> texts;
};

// The key of the copies count among a record's texts (empty: one book).
inline const QString kImportCopies = QStringLiteral("#PELDANY");

// How the preview judges a record.
enum class ImportVerdict {
    New,        // may be stored
    Duplicate,  // its title or ISBN is in the catalogue, or earlier in the source
    Refused     // breaks a rule of the new-book window; cannot be stored
};

struct ImportItem {
    int place = 0;
    BookInput input;
    ImportVerdict verdict = ImportVerdict::New;
    QString reason;       // why a duplicate or a refusal (the new-book window's message)
    bool chosen = false;  // to be stored; the new ones are chosen at first
};

// What store() did, each record not stored with its reason.
struct ImportReport {
    struct Line {
        int item = 0;  // index into the items given to store()
        int place = 0;
        QString title;
        QString reason;
    };
    int stored = 0;
    int skipped = 0;  // not chosen, or not reached because the user stopped
    int refused = 0;  // refused by the preview or by the store
    bool cancelled = false;
    std::vector<Line> skippedLines;
    std::vector<Line> refusedLines;

    // "Tárolva: 3, kihagyva: 1, elutasítva: 2" (and " (megszakítva)" after a cancel).
    QString summary() const;
    // The summary, then one line per record not stored: "12. sor: <title> – <reason>".
    QString text() const;
};

class BookImport {
public:
    explicit BookImport(db::TDataModule1& dataModule) : dm_(dataModule) {}

    // Checks every record as "Tárol" of the new-book window would, then marks duplicates:
    // a title already in the catalogue (which the store refuses) or an ISBN already there,
    // or either one earlier in the records. Reads the catalogue, writes nothing.
    std::vector<ImportItem> preview(const std::vector<ImportRecord>& records);

    // Stores the chosen items that are not refused, in order, one by one through the new-book
    // store, stepping `progress` and stopping between two books when it is cancelled.
    ImportReport store(const std::vector<ImportItem>& items, Progress& progress);

    // Texts of the preview and the report.
    static QString isbnTakenText() {
        return QStringLiteral("Ezzel az ISBN számmal már van könyv a rendszerben !");
    }
    static QString titleRepeatedText(int place) {
        return QStringLiteral("Ez a cím már szerepel a %1. sorban !").arg(place);
    }
    static QString isbnRepeatedText(int place) {
        return QStringLiteral("Ez az ISBN szám már szerepel a %1. sorban !").arg(place);
    }
    static QString notChosenText() { return QStringLiteral("Nincs kiválasztva."); }
    static QString cancelledText() { return QStringLiteral("A betöltés megszakítva."); }
    static QString storeFailedText() { return QStringLiteral("A tárolás nem sikerült !"); }

private:
    db::TDataModule1& dm_;
};

// The input of the new-book window a record stands for.
BookInput importInput(const ImportRecord& record);

// The rules the new-book window's controls enforce while typing, for texts that arrive
// without them: each field's length, and the characters the database can hold. The first
// failure's message (the data module's wording); empty when none.
QString checkImportTexts(const BookInput& input);

// An ISBN compared without hyphens and blanks, in capitals.
QString isbnKey(const QString& isbn);

}  // namespace polcaro::books
