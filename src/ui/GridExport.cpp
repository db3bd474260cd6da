#include "ui/GridExport.h"

#include "common/Dialogs.h"
#include "common/Progress.h"
#include "database/Dataset.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/QtDialogs.h"
#include "ui/QtProgress.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QStyledItemDelegate>

#include <algorithm>

namespace polcaro::ui {

namespace {

// Rows between two progress steps (and two looks at "Mégse").
constexpr int kChunk = 2000;

// The model columns the grid shows, left to right.
std::vector<int> shownColumns(const DatasetGrid& grid) {
    std::vector<int> out;
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical)) out.push_back(logical);
    }
    return out;
}

// The text a cell shows: what the grid's model gives for display (the column's own format,
// numbers with the decimal comma), texts as held, anything else as the grid's delegate
// writes it.
QString shownText(const QVariant& shown, const QStyledItemDelegate* delegate,
                  const QLocale& locale) {
    if (!shown.isValid()) return {};
    // The delegate would turn line breaks into line separators for its one-line cells.
    if (shown.typeId() == QMetaType::QString || !delegate) return shown.toString();
    return delegate->displayText(shown, locale);
}

// A row the export reads, by column name, for the columns made from the whole row.
class StreamedRow : public GridRow {
public:
    StreamedRow(const db::Dataset& dataset, const db::RowStream& rows)
        : dataset_(dataset), rows_(rows) {}
    QVariant value(const QString& column) const override {
        const int i = dataset_.columnOf(column);
        return i >= 0 && i < rows_.values().size() ? rows_.values()[i] : QVariant();
    }

private:
    const db::Dataset& dataset_;
    const db::RowStream& rows_;
};

const QVariant kNull;

SheetFormat formatOf(const QString& path, const QString& filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return SheetFormat::Xlsx;
    if (suffix == QLatin1String("csv")) return SheetFormat::Csv;
    return filter == xlsxFilter() ? SheetFormat::Xlsx : SheetFormat::Csv;
}

}  // namespace

QStringList exportTitles(const DatasetGrid& grid) {
    QStringList titles;
    for (int c : shownColumns(grid))
        titles << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

GridExportResult exportGrid(const DatasetGrid& grid, const QString& path, SheetFormat format,
                            Progress& progress) {
    GridExportResult result;
    const db::Dataset* dataset = grid.dataset();
    if (!dataset || !dataset->isOpen() || !grid.model()) {
        result.error = QStringLiteral("A táblázat nincs megnyitva.");
        return result;
    }
    // The rows straight from the server, one statement read once: the dataset keeps the rows
    // it holds, its current row and its state, and no row is copied into it. Only the shown
    // columns are read, unless a column's text is made from the whole row.
    const std::vector<int> columns = shownColumns(grid);
    QStringList read;
    for (int c : columns) {
        if (grid.readsWholeRow(c)) {
            read.clear();
            break;
        }
        read << dataset->columnName(c);
    }
    db::RowStream rows = dataset->readSelection(read);
    std::unique_ptr<SheetWriter> writer = SheetWriter::create(format);
    if (!writer->open(path, exportTitles(grid), &result.error)) return result;

    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegate());
    const QLocale locale = grid.locale();
    const bool typed = format == SheetFormat::Xlsx;
    ProgressGuard bar(progress, QStringLiteral("Exportálás ..."), qMax(0, rows.size()));
    const StreamedRow row(*dataset, rows);
    QStringList texts;
    QVector<QVariant> values;
    int written = 0;
    while (true) {
        if (written % kChunk == 0) {
            if (written > 0) bar.step(written);
            if (bar.cancelled()) {
                result.cancelled = true;
                return result;  // the writer goes without finishing: no file
            }
        }
        if (!rows.next()) break;
        texts.clear();
        values.clear();
        const QVector<QVariant>& held = rows.values();
        for (int c : columns) {
            const QVariant& value = c < held.size() ? held[c] : kNull;
            // CSV needs the texts alone; XLSX also the values, to keep numbers numbers.
            if (typed) values << value;
            texts << shownText(grid.displayValue(c, value, row), delegate, locale);
        }
        writer->writeRow(texts, values);
        ++written;
    }
    bar.step(written);
    if (!writer->finish(&result.error)) return result;
    result.written = true;
    result.rows = written;
    return result;
}

void runGridExport(const DatasetGrid& grid, Dialogs& dialogs, Progress* progress) {
    QString filter;
    QString path =
        dialogs.saveFileName(exportCaption(), {csvFilter(), xlsxFilter()}, {}, &filter);
    if (path.isEmpty()) return;
    const SheetFormat format = formatOf(path, filter);
    const QString suffix = format == SheetFormat::Xlsx ? QStringLiteral("xlsx")
                                                       : QStringLiteral("csv");
    if (QFileInfo(path).suffix().toLower() != suffix) path += QLatin1Char('.') + suffix;

    QtProgress ownProgress;
    ownProgress.setCaption(exportCaption());
    ownProgress.setCancellable(true);
    const GridExportResult result = exportGrid(grid, path, format, progress ? *progress : ownProgress);
    if (result.written)
        dialogs.message(exportCaption(), exportDoneText(result.rows, QDir::toNativeSeparators(path)));
    else if (result.cancelled)
        dialogs.message(exportCaption(), exportCancelledText());
    else
        dialogs.error(exportFailedText(QDir::toNativeSeparators(path), result.error));
}

void installGridExport(DatasetGrid& grid) {
    auto* action = new QAction(exportActionText(), &grid);
    action->setObjectName(QStringLiteral("gridExport"));
    grid.addAction(action);
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    onCommand(action, &QAction::triggered, &grid, [grid = &grid] {
        QtDialogs dialogs(grid->window());
        runGridExport(*grid, dialogs);
    });
}

}  // namespace polcaro::ui
