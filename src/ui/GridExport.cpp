#include "ui/GridExport.h"

#include "common/Dialogs.h"
#include "common/Progress.h"
#include "database/Dataset.h"
#include "database/DbError.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/QtDialogs.h"
#include "ui/QtProgress.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStyledItemDelegate>

#include <algorithm>

namespace polcaro::ui {

namespace {

// Rows read from the server in one fetch while exporting, and between two progress steps.
constexpr int kChunk = 5000;

struct ShownColumn {
    int field = -1;
    const GridColumn* column = nullptr;
};

// The grid's shown columns that the dataset has, left to right as the grid shows them.
std::vector<ShownColumn> shownColumns(const DatasetGrid& grid) {
    std::vector<std::pair<int, ShownColumn>> placed;
    const db::Dataset* dataset = grid.dataset();
    if (!dataset) return {};
    for (const GridColumn& c : grid.columns()) {
        const int field = dataset->columnOf(c.name);
        if (field < 0 || !grid.isColumnShown(c.name)) continue;
        placed.push_back({grid.visualColumn(c.name), {field, &c}});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ShownColumn> out;
    for (const auto& p : placed) out.push_back(p.second);
    return out;
}

// The text a cell shows: the column's own format, else what the grid's delegate makes of the
// dataset's display value (numbers with the decimal comma, whole numbers in the grid's locale).
QString shownText(const db::Dataset& dataset, const QStyledItemDelegate* delegate,
                  const QLocale& locale, const QModelIndex& index, const QVariant& value,
                  const GridColumn& column) {
    if (column.format) return column.format(value);
    const QVariant shown =
        value.typeId() == QMetaType::Double ? dataset.data(index, Qt::DisplayRole) : value;
    if (!shown.isValid()) return {};
    // Texts as they are (the delegate would turn line breaks into line separators for its
    // one-line cells); numbers and the like as the delegate writes them.
    if (shown.typeId() == QMetaType::QString || !delegate) return shown.toString();
    return delegate->displayText(shown, locale);
}

SheetFormat formatOf(const QString& path, const QString& filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return SheetFormat::Xlsx;
    if (suffix == QLatin1String("csv")) return SheetFormat::Csv;
    return filter == xlsxFilter() ? SheetFormat::Xlsx : SheetFormat::Csv;
}

}  // namespace

QStringList exportTitles(const DatasetGrid& grid) {
    QStringList titles;
    for (const ShownColumn& c : shownColumns(grid)) titles << c.column->title;
    return titles;
}

GridExportResult exportGrid(const DatasetGrid& grid, const QString& path, SheetFormat format,
                            Progress& progress) {
    GridExportResult result;
    const db::Dataset* dataset = grid.dataset();
    if (!dataset || !dataset->isOpen()) {
        result.error = QStringLiteral("A táblázat nincs megnyitva.");
        return result;
    }
    const std::vector<ShownColumn> columns = shownColumns(grid);
    const int rows = dataset->recordCount();
    std::unique_ptr<SheetWriter> writer = SheetWriter::create(format);
    if (!writer->open(path, exportTitles(grid), &result.error)) return result;

    ProgressGuard bar(progress, QStringLiteral("Exportálás ..."), rows);
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegate());
    const QLocale locale = grid.locale();
    QStringList texts;
    QVector<QVariant> values;
    for (int first = 0; first < rows; first += kChunk) {
        if (bar.cancelled()) {
            result.cancelled = true;
            return result;  // the writer goes without finishing: no file
        }
        dataset->loadRows(first, kChunk);
        const int end = std::min(rows, first + kChunk);
        for (int row = first; row < end; ++row) {
            texts.clear();
            values.clear();
            for (const ShownColumn& c : columns) {
                const QModelIndex index = dataset->index(row, c.field);
                const QVariant value = dataset->data(index, Qt::EditRole);
                texts << shownText(*dataset, delegate, locale, index, value, *c.column);
                values << value;
            }
            writer->writeRow(texts, values);
        }
        bar.step(end);
    }
    if (!writer->finish(&result.error)) return result;
    result.written = true;
    result.rows = rows;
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
        if (Dialogs* dialogs = grid->dialogs()) {
            runGridExport(*grid, *dialogs);
        } else {
            QtDialogs own(grid->window());
            runGridExport(*grid, own);
        }
    });
}

}  // namespace polcaro::ui
