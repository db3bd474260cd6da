/*
 * Moves books between the `Konyv` table and MARC files. Export builds one search condition, counts
 * the matches for the progress bar, then turns each row into a CatalogueBook and on into a MARC
 * record for the writer. Import goes the other way: readMarcImport splits a file into readable
 * records and unreadable places, and previewMarcImport runs the readable ones through the import
 * pipeline and merges the rest back in. The place in the file, counted from 1, ties the two import
 * steps together.
 */
#include "books/MarcTransfer.h"

#include "books/BookBrowseQuery.h"
#include "books/BookRecord.h"
#include "catalogue/BookMarc.h"
#include "catalogue/MarcReader.h"
#include "common/Progress.h"
#include "database/Connection.h"
#include "database/Schema.h"

#include <QSqlQuery>
#include <stdexcept>

namespace polcaro::books {

namespace {

const QString kDescription = QStringLiteral("LEIRAS");

// The condition of a browse search over `Konyv`, with its bound values.
QString searchCondition(const QString& searchText, QVariantList* params) {
    // Leaves `params` empty, matching a statement without placeholders.
    if (searchText.isEmpty()) return {};
    // Each searched column adds one placeholder, so searchParams() must give one value per column
    // in the same order. A row matches when at least one column does.
    const ui::BrowseQuery& browse = bookBrowseQuery();
    QStringList terms;
    for (const QString& column : browse.searched)
        terms << db::quoteIdentifier(column) + QStringLiteral(" LIKE ?");
    *params = browse.searchParams(searchText);
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
}

}  // namespace

MarcExportReport exportMarc(const db::Connection& connection, const QString& searchText,
                            QIODevice& device, catalogue::MarcFileForm form, Progress& progress) {
    QVariantList params;
    const QString where = searchCondition(searchText, &params);
    QSqlQuery count = connection.exec(QStringLiteral("SELECT COUNT(*) FROM `Konyv`") + where,
                                      params, QStringLiteral("MARC export count"));
    // Serves only as the length of the progress bar; the loop below runs until the rows end,
    // whatever this number is.
    const int total = count.next() ? count.value(0).toInt() : 0;

    QStringList columns = catalogue::mappedColumns();
    // The description must stay last: the loop below takes all columns but the last as mapped
    // texts. With three mapped columns, row values 0 to 2 are texts and value 3 is the
    // description.
    columns << kDescription;
    QStringList quoted;
    for (const QString& c : columns) quoted << db::quoteIdentifier(c);
    QSqlQuery rows = connection.exec(QStringLiteral("SELECT %1 FROM `Konyv`%2 ORDER BY `CIM`")
                                         .arg(quoted.join(QLatin1Char(',')), where),
                                     params, QStringLiteral("MARC export"));

    MarcExportReport report;
    catalogue::MarcFileWriter writer(device, form);
    ProgressGuard bar(progress, QStringLiteral("Könyvek mentése MARC formában ..."), total);
    if (!writer.begin()) throw std::runtime_error(device.errorString().toStdString());
    int done = 0;
    while (rows.next()) {
        // Asked before each book. This return skips finish(), so the device holds an incomplete
        // file that the caller has to discard.
        if (bar.cancelled()) {
            report.cancelled = true;
            return report;
        }
        catalogue::CatalogueBook book;
        for (int i = 0; i < columns.size() - 1; ++i)
            book.texts.insert(columns[i], rows.value(i).isNull() ? QString() : rows.value(i).toString());
        book.description = boxDescription(rows.value(int(columns.size()) - 1).toString());
        QString error;
        // A refused book is noted and the export goes on, while a device failure ends it, since
        // later records could not be written either.
        switch (writer.write(catalogue::marcFromBook(book), &error)) {
            case catalogue::MarcFileWriter::Written:
                ++report.written;
                break;
            case catalogue::MarcFileWriter::Refused:
                report.refused << book.title() + QStringLiteral(": ") + error;
                break;
            case catalogue::MarcFileWriter::DeviceFailed:
                throw std::runtime_error(error.toStdString());
        }
        // Refused books count as steps too, so the bar keeps pace with the rows read.
        bar.step(++done);
    }
    if (!writer.finish()) throw std::runtime_error(device.errorString().toStdString());
    return report;
}

MarcImportRecords readMarcImport(const QByteArray& fileBytes) {
    MarcImportRecords out;
    int place = 0;
    for (const catalogue::MarcReadItem& item : catalogue::readMarcFile(fileBytes)) {
        // Unreadable records use up a number as well. If the second of three is bad, the readable
        // ones keep places 1 and 3, and place 2 goes to the unreadable list.
        ++place;
        if (!item.record) {
            out.unreadable.emplace_back(place, item.error);
            continue;
        }
        const catalogue::CatalogueBook book = catalogue::bookFromMarc(*item.record);
        ImportRecord record;
        record.place = place;
        record.texts = book.texts;
        record.texts.insert(kDescription, book.description);
        out.records.push_back(std::move(record));
    }
    return out;
}

std::vector<ImportItem> previewMarcImport(BookImport& import, const MarcImportRecords& records) {
    std::vector<ImportItem> read = import.preview(records.records);
    std::vector<ImportItem> items;
    items.reserve(size_t(records.count()));
    auto next = read.begin();
    auto bad = records.unreadable.begin();
    // Both lists are in file order: merge them by place.
    while (next != read.end() || bad != records.unreadable.end()) {
        // The test for the end of `read` comes before `next->place` is looked at, which keeps the
        // iterator from being dereferenced past the end. With places 1 and 3 read and 2 bad, the
        // result is 1, 2, 3: 2 < 1 fails, 2 < 3 holds, then the bad list is used up.
        if (bad != records.unreadable.end() && (next == read.end() || bad->first < next->place)) {
            ImportItem item;
            item.place = bad->first;
            // No fields could be read, so the input is built from a record with only its place.
            item.input = importInput(ImportRecord{bad->first, {}});
            item.verdict = ImportVerdict::Refused;
            item.reason = bad->second;
            items.push_back(std::move(item));
            ++bad;
        } else {
            items.push_back(std::move(*next));
            ++next;
        }
    }
    return items;
}

}  // namespace polcaro::books
