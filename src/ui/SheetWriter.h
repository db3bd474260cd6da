#pragma once
// Writing a table to a spreadsheet file, row by row: CSV as Hungarian spreadsheets open it
// (UTF-8 with a byte order mark, ';' between fields, CR LF line ends, a field quoted when it
// holds ';', '"' or a line break, quotes doubled) or an XLSX workbook (libxlsxwriter, one
// sheet, the first row the titles in bold; a date text "yyyy.MM.dd" written as a date, a
// date-time text "yyyy.MM.dd hh:mm:ss" as a date and time, a number as a number, anything
// else as text — never as a formula).
//
// The file appears only when finish() succeeds: the rows go to a temporary file beside it,
// which then replaces it; abandoning (or destroying the writer unfinished) leaves the folder
// as it was.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

namespace polcaro::ui {

enum class SheetFormat { Csv, Xlsx };

class SheetWriter {
public:
    virtual ~SheetWriter() = default;

    static std::unique_ptr<SheetWriter> create(SheetFormat format);

    // Starts the file at `path` with the title row. False with the reason in `error`.
    virtual bool open(const QString& path, const QStringList& titles, QString* error) = 0;
    // One row: each cell's text as shown, and its value (a number stays a number in XLSX when
    // the text shows that number; CSV writes the texts).
    virtual void writeRow(const QStringList& texts, const QVector<QVariant>& values) = 0;
    // Completes the file; false with the reason in `error` (then no file is left).
    virtual bool finish(QString* error) = 0;
};

// One CSV field as written: quoted when it holds ';', '"', CR or LF, quotes doubled.
QString csvField(const QString& text);

// The number a cell shows, when its text is that number: `value` is a number and the text,
// read with the decimal comma (blanks as thousands separators ignored), equals it.
std::optional<double> shownNumber(const QString& text, const QVariant& value);

}  // namespace polcaro::ui
