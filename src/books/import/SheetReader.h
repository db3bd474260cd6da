#pragma once
// A spreadsheet file read as a table of texts: the first row gives the column titles, every
// further row one record. CSV (UTF-8 with or without a byte order mark, else Windows-1250 as
// Hungarian spreadsheets save it; fields separated by ';', ',' or a tab, whichever the title
// row uses most; quotes as spreadsheets write them, line breaks inside quotes kept) and XLSX
// (the first sheet; numbers with the decimal comma, date cells as "yyyy.MM.dd" date texts).
// Wholly empty rows are left out; each record keeps its row number in the file.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace polcaro::books {

struct SheetTable {
    QStringList titles;
    struct Row {
        int place = 0;  // the row's number in the file (the title row is 1)
        QStringList cells;
    };
    std::vector<Row> rows;
};

// Reads the file (XLSX by its zip signature, else CSV). Nothing, with the reason in `error`,
// when it cannot be read.
std::optional<SheetTable> readSheet(const QString& path, QString* error);

// The table of CSV bytes.
SheetTable parseCsv(const QByteArray& bytes);

// The table of an XLSX file's bytes; nothing with the reason in `error`.
std::optional<SheetTable> parseXlsx(const QByteArray& bytes, QString* error);

}  // namespace polcaro::books
