#include "ui/DatasetGrid.h"

#include "ui/GridExport.h"
#include "ui/GuardedCommand.h"

#include "common/Dialogs.h"
#include "database/TableDataset.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace polcaro::ui {

// The grid's view of the dataset: rows and columns one to one (so the grid's row is the
// dataset's row), with this grid's titles, alignment, background, value texts and the row
// indicator. Titles live here, not in the shared dataset, so two grids on one dataset may
// title their columns differently.
//
// A dataset opened with its rows pending while the grid is hidden is presented without rows
// (holding): a hidden view asking for the row count must not read a table that no one looks at.
// The rows are presented (a reset) when the grid shows or when the dataset's rows are read.
class GridPresentation : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    bool holding() const { return holding_; }
    // Set before the presentation passes on a reset of the dataset.
    void setHolding(bool on) { holding_ = on; }
    // Presents the dataset's rows (a reset) when they were held back.
    void release() {
        if (!holding_) return;
        beginResetModel();
        holding_ = false;
        endResetModel();
    }

    // While holding, nothing reaches the dataset's rows (a table model's hasChildren and
    // index count them).
    int rowCount(const QModelIndex& parent = {}) const override {
        return holding_ ? 0 : QIdentityProxyModel::rowCount(parent);
    }
    bool hasChildren(const QModelIndex& parent = {}) const override {
        return holding_ ? false : QIdentityProxyModel::hasChildren(parent);
    }
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        return holding_ ? QModelIndex() : QIdentityProxyModel::index(row, column, parent);
    }

    void setColumns(const db::Dataset& dataset, const std::vector<GridColumn>& columns) {
        dataset_ = &dataset;
        byColumn_.clear();
        for (const GridColumn& c : columns) {
            const int logical = dataset.columnOf(c.name);
            if (logical >= 0) byColumn_.insert(logical, c);
        }
        if (columnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    // The row indicator moved or changed: repaints the old and the new row's header.
    void indicatorChanged() {
        if (holding_) return;
        const int now = dataset_ ? dataset_->currentRow() : -1;
        for (int r : {indicatorRow_, now})
            if (r >= 0 && r < rowCount()) Q_EMIT headerDataChanged(Qt::Vertical, r, r);
        indicatorRow_ = now;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical) {
            if (role != Qt::DisplayRole) return {};
            if (!dataset_ || section != dataset_->currentRow()) return QString();
            switch (dataset_->state()) {
                case db::DatasetState::Edit:
                    return QStringLiteral("I");
                case db::DatasetState::Insert:
                    return QStringLiteral("*");
                default:
                    return QStringLiteral("►");
            }
        }
        const auto it = byColumn_.constFind(section);
        if (it != byColumn_.cend()) {
            if (role == Qt::DisplayRole) return it->title;
            if (role == Qt::FontRole && it->boldTitle) {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const auto it = byColumn_.constFind(index.column());
        if (it != byColumn_.cend()) {
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(it->alignment | Qt::AlignVCenter);
            if (role == Qt::BackgroundRole && it->background.isValid()) return it->background;
            if (role == Qt::DisplayRole && dataset_ && (it->rowText || it->format)) {
                const DatasetRow row(*dataset_, index.row());
                return columnText(*it, QIdentityProxyModel::data(index, Qt::EditRole), row);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

    bool readsWholeRow(int column) const {
        const auto it = byColumn_.constFind(column);
        return it != byColumn_.cend() && it->rowText;
    }

    // The display value of `column` for a row with `value` there and its values in `row`.
    QVariant displayValue(int column, const QVariant& value, const GridRow& row) const {
        const auto it = byColumn_.constFind(column);
        if (it != byColumn_.cend() && (it->rowText || it->format))
            return columnText(*it, value, row);
        const auto& fields = dataset_->fields();
        if (column < 0 || column >= int(fields.size())) return value;
        return db::Dataset::displayValue(fields[size_t(column)].type, value);
    }

private:
    // A row of the dataset as the column texts read it (the edit buffer for a row in edit).
    class DatasetRow : public GridRow {
    public:
        DatasetRow(const db::Dataset& dataset, int row) : dataset_(dataset), row_(row) {}
        QVariant value(const QString& column) const override {
            return dataset_.valueAt(row_, column);
        }

    private:
        const db::Dataset& dataset_;
        int row_;
    };

    // The text of a column with its own text (rowText or format).
    static QString columnText(const GridColumn& column, const QVariant& value, const GridRow& row) {
        return column.rowText ? column.rowText(row) : column.format(value);
    }

    const db::Dataset* dataset_ = nullptr;
    QHash<int, GridColumn> byColumn_;
    int indicatorRow_ = -1;
    bool holding_ = false;
};

namespace {

// The cell editor takes no more characters than the column holds, and hands back only a value
// that differs from the one it was opened on.
class GridCellDelegate : public QStyledItemDelegate {
public:
    GridCellDelegate(DatasetGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const db::Dataset* ds = grid_->dataset();
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && ds) {
            const auto& fields = ds->fields();
            if (index.column() < int(fields.size()) && fields[size_t(index.column())].width > 0)
                line->setMaxLength(fields[size_t(index.column())].width);
        }
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Writing back what the editor was opened on would put the row into edit state (and
        // lock it) and turn a null into an empty text.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified()) return;
        const QByteArray property = editor->metaObject()->userProperty().name();
        const QVariant typed = editor->property(property.constData());
        const QVariant current = index.data(Qt::EditRole);
        if (current.isNull() ? typed.toString().isEmpty() : typed == current) return;
        // A message about the value (a character the database cannot hold) names the column
        // by the title the user sees over it.
        if (db::Dataset* ds = grid_->dataset()) {
            const QString title = model->headerData(index.column(), Qt::Horizontal).toString();
            if (!title.isEmpty()) ds->setColumnTitle(ds->columnName(index.column()), title);
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    DatasetGrid* grid_;
};

}  // namespace

DatasetGrid::DatasetGrid(QWidget* parent)
    : QTableView(parent), presentation_(new GridPresentation(this)) {
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumWidth(16);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setEditable(false);
    // Every grid can hand its rows to a spreadsheet (its context menu).
    installGridExport(*this);
}

DatasetGrid::~DatasetGrid() = default;

void DatasetGrid::setDataset(db::Dataset& dataset, std::vector<GridColumn> columns) {
    dataset_ = &dataset;
    table_ = qobject_cast<db::TableDataset*>(&dataset);
    columns_ = std::move(columns);
    // While the dataset adds, removes or re-reads rows, the view moves its current index on
    // its own (away from a row being removed, for one); those moves must not move the dataset,
    // which is in the middle of the change. Connected before the presentation sees the
    // dataset, so the flag is up before the view hears of the change, and lowered after.
    auto changeBegins = [this] { ++modelChanging_; };
    connect(&dataset, &QAbstractItemModel::rowsAboutToBeRemoved, this, changeBegins);
    connect(&dataset, &QAbstractItemModel::rowsAboutToBeInserted, this, changeBegins);
    connect(&dataset, &QAbstractItemModel::rowsAboutToBeMoved, this, changeBegins);
    connect(&dataset, &QAbstractItemModel::modelAboutToBeReset, this, changeBegins);
    connect(&dataset, &QAbstractItemModel::layoutAboutToBeChanged, this, changeBegins);
    // Whether a reset's rows are presented is settled before the presentation passes it on.
    auto holdPending = [this] {
        presentation_->setHolding(dataset_->rowsPending() && !isVisible());
    };
    connect(&dataset, &QAbstractItemModel::modelReset, this, holdPending);
    holdPending();
    presentation_->setSourceModel(&dataset);
    auto changeEnds = [this] {
        modelChanging_ = qMax(0, modelChanging_ - 1);
        syncFromDataset();
    };
    connect(&dataset, &QAbstractItemModel::rowsRemoved, this, changeEnds);
    connect(&dataset, &QAbstractItemModel::rowsInserted, this, changeEnds);
    connect(&dataset, &QAbstractItemModel::rowsMoved, this, changeEnds);
    connect(&dataset, &QAbstractItemModel::modelReset, this, changeEnds);
    connect(&dataset, &QAbstractItemModel::layoutChanged, this, changeEnds);
    if (model() != presentation_) setModel(presentation_);
    auto follow = [this] {
        presentation_->indicatorChanged();
        syncFromDataset();
    };
    connect(&dataset, &db::Dataset::afterScroll, this, follow);
    connect(&dataset, &db::Dataset::dataChange, this, follow);
    connect(&dataset, &db::Dataset::stateChanged, this, follow);
    connect(&dataset, &db::Dataset::stateChanged, this, &DatasetGrid::followState);
    // Rows read for someone else while held back: presented now.
    connect(&dataset, &db::Dataset::rowsRead, this, [this] { presentation_->release(); });
    // A reset (a refresh, a search reopening the query) rebuilds the header with its default
    // widths: the widths the columns have now are given back afterwards.
    connect(presentation_, &QAbstractItemModel::modelAboutToBeReset, this,
            &DatasetGrid::keepWidths);
    // After the view has handled a reset (open, refresh), the layout and the current row.
    connect(presentation_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        syncFromDataset();
    });
    applyColumns();
    syncFromDataset();
}

void DatasetGrid::setEditable(bool on, Dialogs* dialogs) {
    editable_ = on;
    dialogs_ = dialogs;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

int DatasetGrid::columnOf(const QString& name) const {
    return dataset_ ? dataset_->columnOf(name) : -1;
}

QVariant DatasetGrid::displayValue(int column, const QVariant& value, const GridRow& row) const {
    return dataset_ ? presentation_->displayValue(column, value, row) : value;
}

bool DatasetGrid::readsWholeRow(int column) const {
    return presentation_->readsWholeRow(column);
}

bool DatasetGrid::isColumnShown(const QString& name) const {
    const int c = columnOf(name);
    return c >= 0 && !isColumnHidden(c);
}

int DatasetGrid::visualColumn(const QString& name) const {
    const int c = columnOf(name);
    return c >= 0 ? horizontalHeader()->visualIndex(c) : -1;
}

void DatasetGrid::applyColumns() {
    if (!dataset_) return;
    presentation_->setColumns(*dataset_, columns_);
    const int count = presentation_->columnCount();
    if (count == 0) return;  // not open yet: applied when it opens
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < count; ++c) setColumnHidden(c, true);
    int visual = 0;
    for (const GridColumn& gc : columns_) {
        const int logical = dataset_->columnOf(gc.name);
        if (logical < 0) continue;
        setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
        const int width = keptWidths_.value(gc.name, gc.width);
        if (width > 0) setColumnWidth(logical, width);
    }
}

void DatasetGrid::keepWidths() {
    if (!dataset_) return;
    for (const GridColumn& gc : columns_) {
        const int logical = dataset_->columnOf(gc.name);
        if (logical >= 0 && logical < horizontalHeader()->count() && !isColumnHidden(logical) &&
            columnWidth(logical) > 0)
            keptWidths_.insert(gc.name, columnWidth(logical));
    }
}

void DatasetGrid::syncFromDataset() {
    if (!dataset_ || syncing_ || modelChanging_ > 0 || presentation_->holding()) return;
    if (inCurrentChanged_) {
        // Not from inside the view's own current-change notification: once it has ended.
        QTimer::singleShot(0, this, [this] { syncFromDataset(); });
        return;
    }
    const int row = dataset_->currentRow();
    if (row < 0 || row >= presentation_->rowCount()) return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row) return;
    int column = current.isValid() ? current.column() : -1;
    if (column < 0 || isColumnHidden(column))
        column = columns_.empty() ? 0 : qMax(0, dataset_->columnOf(columns_.front().name));
    // The dataset moved without the grid (a program step, a store that placed the row): an
    // open editor belongs to the row left behind and must not write into it.
    discardEditor();
    syncing_ = true;
    setCurrentIndex(presentation_->index(row, column));
    syncing_ = false;
    scrollTo(currentIndex());
}

void DatasetGrid::followState() {
    if (!table_) return;
    switch (table_->state()) {
        case db::DatasetState::Browse:
            // Stored or cancelled elsewhere (the navigator commits the editor before it acts).
            discardEditor();
            break;
        case db::DatasetState::Insert:
            if (editable_ && isVisible()) editNewRow();
            break;
        default:
            break;
    }
}

void DatasetGrid::editNewRow() {
    const int row = table_->currentRow();
    if (row < 0 || row >= presentation_->rowCount() || columns_.empty()) return;
    int column = -1;
    const QHeaderView* header = horizontalHeader();
    for (int v = 0; v < header->count() && column < 0; ++v)
        if (!isColumnHidden(header->logicalIndex(v))) column = header->logicalIndex(v);
    if (column < 0) return;
    discardEditor();
    const QModelIndex index = presentation_->index(row, column);
    syncing_ = true;
    setCurrentIndex(index);
    syncing_ = false;
    scrollTo(index);
    setFocus(Qt::OtherFocusReason);
    edit(index);
}

void DatasetGrid::discardEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DatasetGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Escape in the cell editor cancels the row's edit, as Escape on the grid does.
    if (hint == QAbstractItemDelegate::RevertModelCache && editable_ && table_ &&
        table_->isEditing())
        table_->cancel();
}

void DatasetGrid::showEvent(QShowEvent* event) {
    // A grid that shows needs the rows: read now, reported (never thrown into Qt's event code)
    // when they cannot be read.
    if (dataset_ && dataset_->rowsPending()) runCommand([this] { dataset_->needRows(); });
    presentation_->release();
    QTableView::showEvent(event);
}

void DatasetGrid::hideEvent(QHideEvent* event) {
    QTableView::hideEvent(event);
    // The window closed (not minimised): a new row begun in it does not outlive it.
    if (!event->spontaneous()) cancelPendingInsert();
}

void DatasetGrid::cancelPendingInsert() {
    if (!editable_ || !table_ || table_->state() != db::DatasetState::Insert) return;
    discardEditor();
    table_->cancel();
}

void DatasetGrid::fitColumnsToContents(int maxColumnWidth, int room) {
    if (!dataset_ || presentation_->columnCount() == 0) return;
    // Rows around the shown ones are measured; the rest are not read for this.
    horizontalHeader()->setResizeContentsPrecision(100);
    struct Fit {
        int logical;
        int needed;  // the title and the texts (up to maxColumnWidth)
        int wanted;  // that, and at least the column's given width
    };
    std::vector<Fit> fits;
    int needed = 0;
    int wanted = 0;
    for (const GridColumn& gc : columns_) {
        const int logical = dataset_->columnOf(gc.name);
        if (logical < 0 || isColumnHidden(logical)) continue;
        const int contents =
            qMax(sizeHintForColumn(logical), horizontalHeader()->sectionSizeHint(logical));
        const Fit fit{logical, qMin(contents, qMax(gc.width, maxColumnWidth)),
                      qMax(gc.width, qMin(contents, qMax(gc.width, maxColumnWidth)))};
        fits.push_back(fit);
        needed += fit.needed;
        wanted += fit.wanted;
    }
    const int columnsRoom = room - chromeWidth();
    for (const Fit& fit : fits) {
        int width = fit.wanted;
        if (wanted > columnsRoom && needed < columnsRoom) {
            // Not every given width fits: the room beyond what the titles and texts need is
            // shared in proportion to what each column's given width asks beyond its needs,
            // so that every column shows.
            width = fit.needed + int(qint64(fit.wanted - fit.needed) * (columnsRoom - needed) /
                                     (wanted - needed));
        } else if (wanted > columnsRoom) {
            width = fit.needed;
        }
        setColumnWidth(fit.logical, width);
    }
    keepWidths();
}

int DatasetGrid::chromeWidth() const {
    return 2 * frameWidth() + verticalHeader()->sizeHint().width() +
           verticalScrollBar()->sizeHint().width();
}

int DatasetGrid::fullWidth() const {
    int width = chromeWidth();
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return width;
}

QVector<QVariant> DatasetGrid::rowValues(int row) const {
    QVector<QVariant> values;
    // Through the model, which never throws: this runs inside the view's own events.
    for (int c = 0; c < int(dataset_->fields().size()); ++c)
        values << dataset_->data(dataset_->index(row, c), Qt::EditRole);
    return values;
}

void DatasetGrid::moveDatasetTo(int row) {
    int target = row;
    if (dataset_->isEditing() && table_) {
        // Ending the edit stores or drops the row, which removes a row or moves one to its
        // place: the chosen row shifts by one place at most. Find it again by its values.
        const QVector<QVariant> wanted = rowValues(row);
        const bool wantedIsEdited = row == dataset_->currentRow();
        const bool ended = table_->isModified() ? table_->post() : (table_->cancel(), true);
        if (!ended) {
            syncFromDataset();
            return;
        }
        if (wantedIsEdited) {
            target = dataset_->currentRow();
        } else {
            for (int r : {row, row - 1, row + 1}) {
                if (r >= 0 && r < dataset_->rowCount() && rowValues(r) == wanted) {
                    target = r;
                    break;
                }
            }
        }
    }
    dataset_->setCurrentRow(target);
    syncFromDataset();
}

void DatasetGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || modelChanging_ > 0 || !dataset_ || !current.isValid() ||
        current.row() == dataset_->currentRow())
        return;
    inCurrentChanged_ = true;
    // Moving may store the row being edited: a failure is reported, never thrown into the view.
    runCommand([&] { moveDatasetTo(current.row()); });
    inCurrentChanged_ = false;
}

void DatasetGrid::commitEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DatasetGrid::keyPressEvent(QKeyEvent* event) {
    // The editing keys are window commands: a failure is reported, never thrown into the view.
    runCommand([&] { editingKeyPress(event); });
}

void DatasetGrid::editingKeyPress(QKeyEvent* event) {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (editable_ && table_ && event->key() == Qt::Key_Escape && mods == Qt::NoModifier &&
        table_->isEditing()) {
        discardEditor();
        table_->cancel();
        return;
    }
    if (editable_ && table_ && table_->isOpen() && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            table_->insert();
            return;
        }
        if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
            if (!table_->isEmpty() || table_->state() == db::DatasetState::Insert) {
                if (dialogs_ && dialogs_->question(kCaptionAttention, deleteQuestion()))
                    table_->remove();
            }
            return;
        }
        if (event->key() == Qt::Key_Down && mods == Qt::NoModifier &&
            table_->state() == db::DatasetState::Browse &&
            table_->currentRow() >= table_->rowCount() - 1) {
            table_->append();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void fitWindowToGrid(QWidget& window, DatasetGrid& grid) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    if (window.layout()) window.layout()->activate();
    const int around = window.width() - grid.width();  // margins and side panels
    // Room for the window frame, which the window's own width does not include.
    const int frame = 16;
    const int widest = qMax(window.minimumSizeHint().width(), available.width() - frame);
    // One column may take a third of the screen; a longer text is cut there.
    grid.fitColumnsToContents(qMax(120, available.width() / 3), widest - around);
    const int width = qBound(window.minimumSizeHint().width(), grid.fullWidth() + around, widest);
    if (window.minimumWidth() == window.maximumWidth()) {
        // A window of fixed size keeps a fixed size: the one it was made with, or wider when
        // its columns need it.
        static const char* const kMadeWidth = "polcaroMadeWidth";
        if (!window.property(kMadeWidth).isValid()) window.setProperty(kMadeWidth, window.width());
        window.setFixedWidth(qMin(widest, qMax(width, window.property(kMadeWidth).toInt())));
    } else {
        window.resize(width, window.height());
    }
}

}  // namespace polcaro::ui
