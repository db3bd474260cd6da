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
    const QAbstractItemModel* model = grid.model();
    if (!dataset || !dataset->isOpen() || !model) {
        result.error = QStringLiteral("A táblázat nincs megnyitva.");
        return result;
    }
    // Every row of the dataset, also those the grid has not shown or read yet: the model
    // answers the true count and reads a row's values when asked for them.
    const int rows = dataset->recordCount();
    // A search over every column reads the values of every row in one statement (a search on
    // the key alone would not): far cheaper than the 200-row fetches a walk would cause.
    {
        QStringList every;
        for (const db::FieldInfo& f : dataset->fields()) every << f.name;
        dataset->rowOf(every, QVariantList(every.size()));
    }
    const std::vector<int> columns = shownColumns(grid);
    std::unique_ptr<SheetWriter> writer = SheetWriter::create(format);
    if (!writer->open(path, exportTitles(grid), &result.error)) return result;

    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegate());
    const QLocale locale = grid.locale();
    const bool typed = format == SheetFormat::Xlsx;
    ProgressGuard bar(progress, QStringLiteral("Exportálás ..."), rows);
    QStringList texts;
    QVector<QVariant> values;
    for (int first = 0; first < rows; first += kChunk) {
        if (bar.cancelled()) {
            result.cancelled = true;
            return result;  // the writer goes without finishing: no file
        }
        const int end = std::min(rows, first + kChunk);
        for (int row = first; row < end; ++row) {
            texts.clear();
            values.clear();
            for (int c : columns) {
                const QModelIndex index = model->index(row, c);
                // CSV needs the texts alone; XLSX also the values, to keep numbers numbers.
                if (typed) values << model->data(index, Qt::EditRole);
                texts << shownText(model->data(index, Qt::DisplayRole), delegate, locale);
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
        QtDialogs dialogs(grid->window());
        runGridExport(*grid, dialogs);
    });
}

}  // namespace polcaro::ui
