#pragma once
// The report templates of the entity browse windows. All share one page frame: a 13.5 mm page
// header with the title centred (Arial 16 bold underlined) and the standard page footer.
//
// Single-record templates (one unbound detail band, filled from the window's current row):
//   label at 4.2 mm, value in a second column; the first row (the name) 10 pt bold at 8.5 mm,
//   the second at 16.7 mm, every further row 6.1 mm lower.
// List templates: a detail band printed once (captions or an empty strip), then a repeating
//   band over the window's query in its order; labels and values Arial 8 bold, lines 6.1 mm
//   apart from 4.2 mm.
//
// The boolean `TAGS_NY` prints as "Igen" / "Nem" (empty when null), as the person grid shows
// it; every other value as its field text.

#include "printing/FormattedDatasetSource.h"
#include "printing/ReportTemplate.h"

#include <vector>

namespace polcaro::db {
class Dataset;
}

namespace polcaro::masterdata {

using printing::ValueFormats;

// The value formats of the entity templates (the membership card flag).
const ValueFormats& entityValueFormats();

// A single-record template: value labels that fill() sets from a dataset's current row.
class EntityRecordReport : public printing::ReportTemplate {
public:
    explicit EntityRecordReport(const QString& title);

    // Copies the current row's values into the value labels; with no current row (closed or
    // empty query) every value prints empty.
    virtual void fill(const db::Dataset& query);

    // The value label of a column (for tests and the author template's extras).
    printing::LabelElement* valueLabel(const QString& column) const;

protected:
    printing::Band& body() { return *body_; }
    printing::LabelElement& addValue(const printing::Frame& frame, const QString& column,
                                     const printing::TextStyle& style);

private:
    printing::Band* body_;
    std::vector<std::pair<QString, printing::LabelElement*>> values_;
};

// One row of a field sheet: caption and column.
struct SheetRow {
    QString label;
    QString column;
};

// The field sheets of publishers, printing houses, suppliers and persons: one column of
// captions at 4.2 mm and one of values from `valueX`.
class FieldSheetReport : public EntityRecordReport {
public:
    FieldSheetReport(const QString& title, const std::vector<SheetRow>& rows, double valueX);
};

// A line of a list template's repeating band: a caption with its column, and optionally a
// second pair on the same line.
struct ListLine {
    QString label;
    QString column;
    QString label2 = {};
    QString column2 = {};
};

// Where the parts of a list line stand.
struct ListColumns {
    double value = 0;   // the first value
    double label2 = 0;  // the second caption
    double value2 = 0;  // the second value
};

// A list template whose repeating band runs over `query` (kept; it must outlive the report).
class EntityListReport : public printing::ReportTemplate {
public:
    EntityListReport(const QString& title, const db::Dataset& query);

protected:
    // The band printed once before the rows, and the repeating band.
    printing::Band& once(double heightMm);
    printing::Band& rows(double heightMm);
    // Lays `lines` out on the repeating band.
    void addLines(const std::vector<ListLine>& lines, const ListColumns& at);

private:
    printing::FormattedDatasetSource source_;
    printing::Band* rows_ = nullptr;
};

// The line tops of a repeating band and of the single-record sheets.
double listLineTop(int line);
double sheetRowTop(int row);

}  // namespace polcaro::masterdata
