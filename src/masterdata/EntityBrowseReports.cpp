/*
 * Supplies the common frame and filling logic of the entity printouts. A single-record report
 * remembers which label belongs to which column while it is laid out, and fill() later sets those
 * labels from the dataset's current row. A list report binds a repeating band to a source over the
 * query instead, so its values are fetched through the band. Both use the same value formats,
 * which keeps a column's text alike in the two kinds.
 */
#include "masterdata/EntityBrowseReports.h"

#include "database/Dataset.h"
#include "masterdata/PersonWindows.h"
#include "printing/StandardPageFooter.h"

namespace polcaro::masterdata {

using namespace printing;

namespace {

constexpr double kHeaderHeight = 13.5;
constexpr double kLabelX = 4.2;

void addPageFrame(ReportTemplate& report, const QString& title) {
    Band& header = report.pageHeader(kHeaderHeight);
    header.addLabel({0, 0, header.width()}, title, arial(16).bold().underline().centred());
    addStandardPageFooter(report);
}

}  // namespace

double listLineTop(int line) {
    return 4.2 + 6.1 * line;
}

double sheetRowTop(int row) {
    // Row 0 has its own place because the name is set apart from the rest: the tops run 8.5, 16.7,
    // 22.8, 28.9.
    return row == 0 ? 8.5 : 16.7 + 6.1 * (row - 1);
}

const ValueFormats& entityValueFormats() {
    // Looked up by column name, so a column added here changes in both the record sheets and the
    // lists.
    static const ValueFormats formats{{QStringLiteral("TAGS_NY"), cardPrintedText}};
    return formats;
}

// --- Single-record templates ---------------------------------------------------------------

EntityRecordReport::EntityRecordReport(const QString& title) : ReportTemplate(title) {
    addPageFrame(*this, title);
    // 80 mm is a starting height; FieldSheetReport replaces it once its rows are known.
    body_ = &detail(80.0);
}

// The caption starts empty and is set by fill(). A label added directly to the band is not
// registered here, so fill() leaves it alone; that is how the fixed captions keep their text.
LabelElement& EntityRecordReport::addValue(const Frame& frame, const QString& column,
                                           const TextStyle& style) {
    LabelElement& label = body_->addLabel(frame, {}, style);
    values_.emplace_back(column, &label);
    return label;
}

// Null when no value was added for the column; if it was added twice, the first label is returned.
LabelElement* EntityRecordReport::valueLabel(const QString& column) const {
    for (const auto& [name, label] : values_)
        if (name == column) return label;
    return nullptr;
}

void EntityRecordReport::fill(const db::Dataset& query) {
    const bool hasRow = query.isOpen() && query.currentRow() >= 0;
    const ValueFormats& formats = entityValueFormats();
    for (const auto& [column, label] : values_) {
        // Emptying the label matters when a report is filled again: skipping it would leave the
        // previous record's value on the sheet. A column the query lacks is treated the same way.
        if (!hasRow || !query.hasField(column)) {
            label->setCaption({});
            continue;
        }
        const QVariant v = query.value(column);
        const auto format = formats.constFind(column);
        label->setCaption(format != formats.constEnd() ? (*format)(v) : fieldText(v));
    }
}

FieldSheetReport::FieldSheetReport(const QString& title, const std::vector<SheetRow>& rows,
                                   double valueX)
    : EntityRecordReport(title) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const TextStyle style = i == 0 ? arial(10).bold() : arial(10);
        const double top = sheetRowTop(int(i));
        body().addLabel({kLabelX, top}, rows[i].label, style);
        addValue({valueX, top, body().width() - valueX}, rows[i].column, style);
    }
    // The height is the top of the row after the last one plus 4 mm: six rows give 47.2 + 4.0 =
    // 51.2.
    body().setHeight(sheetRowTop(int(rows.size())) + 4.0);
}

// --- List templates ------------------------------------------------------------------------

EntityListReport::EntityListReport(const QString& title, const db::Dataset& query)
    : ReportTemplate(title), source_(query, entityValueFormats()) {
    addPageFrame(*this, title);
}

Band& EntityListReport::once(double heightMm) {
    return detail(heightMm);
}

Band& EntityListReport::rows(double heightMm) {
    // Only the first call creates and binds the band; a later call just changes its height, so the
    // query is not printed by two bands.
    if (!rows_) {
        rows_ = &addSubDetail(heightMm);
        rows_->bind(&source_);
    }
    rows_->setHeight(heightMm);
    return *rows_;
}

void EntityListReport::addLines(const std::vector<ListLine>& lines, const ListColumns& at) {
    // rows() must have been called before, since the band pointer is null until then.
    Band& band = *rows_;
    const TextStyle style = arial(8).bold();
    for (size_t i = 0; i < lines.size(); ++i) {
        const ListLine& line = lines[i];
        const double top = listLineTop(int(i));
        // The first value stops 1 mm short of the second caption, or runs to the band's edge when
        // the line has one pair. With a value at 28.3 and a second caption at 82.5 it is 53.2 mm
        // wide.
        const double end = line.label2.isEmpty() ? band.width() : at.label2 - 1.0;
        band.addLabel({kLabelX, top}, line.label, style);
        band.addDataText({at.value, top, end - at.value}, line.column, style);
        if (line.label2.isEmpty()) continue;
        band.addLabel({at.label2, top}, line.label2, style);
        band.addDataText({at.value2, top, band.width() - at.value2}, line.column2, style);
    }
}

}  // namespace polcaro::masterdata
