#pragma once
// A grid on a dataset. The grid's current row and the dataset's current row are kept as one:
// clicking a row moves the dataset, and moving the dataset (navigator, search, store) moves
// the grid. The grid shows the listed columns in the listed order with their titles,
// alignment and background; the row indicator in the row header marks the current row (►),
// a row being edited (I) and a row being inserted (*).
//
// An editable grid edits a TableDataset cell by cell, as a data-aware grid does: typing enters
// the edit state, moving to another row stores, the cell editor takes no more characters than
// the column holds. A cell editor left with the value it was opened on changes nothing (no edit
// state, no lock, a null stays null). Whenever a row is inserted (the navigator, the Insert
// key, Down on the last row) while the grid shows, the new row is scrolled into view, made
// current, and its first column opened for typing with the keyboard focus in the editor.
// Keys: Insert inserts a row, Ctrl+Delete deletes the current row after the grid's own
// question, Escape (also in the cell editor) cancels the edit, Down on the last row appends a
// row. Hiding the grid with its window drops a new row that was begun and not stored.
//
// A hidden grid does not make a dataset with pending rows read them: it shows them when it
// shows (reading them then) or when someone else has them read.

#include <QColor>
#include <QHash>
#include <QTableView>

#include <functional>
#include <limits>
#include <vector>

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class Dataset;
class TableDataset;
}  // namespace polcaro::db

namespace polcaro::ui {

class GridPresentation;

// The values of one row by column name: a row the grid shows, or a row an export reads.
class GridRow {
public:
    virtual ~GridRow() = default;
    virtual QVariant value(const QString& column) const = 0;
};

struct GridColumn {
    GridColumn(QString name, QString title, int width = 0, Qt::Alignment alignment = Qt::AlignLeft)
        : name(std::move(name)), title(std::move(title)), width(width), alignment(alignment) {}

    GridColumn& bold() {
        boldTitle = true;
        return *this;
    }
    GridColumn& withBackground(const QColor& colour) {
        background = colour;
        return *this;
    }
    GridColumn& withFormat(std::function<QString(const QVariant&)> f) {
        format = std::move(f);
        return *this;
    }
    // The text of a row's cell made from the whole row (a value that may be missing and then
    // follows from other columns).
    GridColumn& withRowText(std::function<QString(const GridRow&)> f) {
        rowText = std::move(f);
        return *this;
    }

    QString name;   // the dataset's column
    QString title;  // the column title
    int width = 0;  // pixels; 0 leaves the default
    Qt::Alignment alignment = Qt::AlignLeft;
    bool boldTitle = false;
    QColor background;  // invalid: the grid's own
    // Optional text of a value (a boolean as the list shows it, for example).
    std::function<QString(const QVariant&)> format;
    std::function<QString(const GridRow&)> rowText;
};

class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget* parent = nullptr);
    ~DatasetGrid() override;

    // Binds the grid to `dataset`, showing `columns`. The column layout is applied again
    // whenever the dataset is (re)opened.
    void setDataset(db::Dataset& dataset, std::vector<GridColumn> columns);
    db::Dataset* dataset() const { return dataset_; }

    // Editing on (a TableDataset only) with the grid's questions through `dialogs`, or off.
    void setEditable(bool on, Dialogs* dialogs = nullptr);
    bool isEditable() const { return editable_; }

    // Hands the text of an open cell editor to the dataset and closes the editor (before a
    // store, a search or closing the window).
    void commitEdit();

    // Drops a new row begun in this (editable) grid and not stored, with its open cell editor.
    // Runs when the grid is hidden with its window.
    void cancelPendingInsert();

    // The model column of a dataset column, -1 when unknown.
    int columnOf(const QString& name) const;
    // What the grid shows (its display role) in model column `column` of a row whose value
    // there is `value` and whose other values are in `row`: the column's own text, else the
    // dataset's display value. An export writes the rows it reads itself through this.
    QVariant displayValue(int column, const QVariant& value, const GridRow& row) const;
    // Whether the text of model column `column` is made from the whole row (see withRowText).
    bool readsWholeRow(int column) const;
    // Whether the column is shown, and its visual position (0 = leftmost).
    bool isColumnShown(const QString& name) const;
    int visualColumn(const QString& name) const;

    // Sets every shown column at least as wide as its title and the texts of the rows around
    // the shown ones (up to `maxColumnWidth` pixels) and, where the grid's `room` (its whole
    // width, frame and row header included) allows, as wide as its given width. When the given
    // widths do not all fit, the columns share the room beyond what their titles and texts
    // need, so that every column shows. The widths are kept until the next fit, also through
    // a refresh or a search.
    void fitColumnsToContents(int maxColumnWidth, int room = std::numeric_limits<int>::max());
    // The width that shows every shown column without a horizontal scroll bar.
    int fullWidth() const;

    // The grid's own delete question.
    static QString deleteQuestion() { return QStringLiteral("Törli a rekordot ?"); }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The editing keys (Insert, Ctrl+Delete, Escape, Down on the last row), else the view's.
    void editingKeyPress(QKeyEvent* event);
    void followState();
    void editNewRow();
    void discardEditor();
    void applyColumns();
    // Notes the widths of the shown columns, given back when the columns are laid out again.
    void keepWidths();
    // The grid's width beside its columns: frame, row header and vertical scroll bar.
    int chromeWidth() const;
    void syncFromDataset();
    void moveDatasetTo(int row);
    QVector<QVariant> rowValues(int row) const;

    db::Dataset* dataset_ = nullptr;
    db::TableDataset* table_ = nullptr;
    GridPresentation* presentation_;
    std::vector<GridColumn> columns_;
    QHash<QString, int> keptWidths_;  // by column name
    Dialogs* dialogs_ = nullptr;
    bool editable_ = false;
    bool syncing_ = false;
    bool inCurrentChanged_ = false;
    int modelChanging_ = 0;  // nesting of the dataset's row changes in progress
};

// Fits the grid's columns to their contents and sizes its window (on showing) so that the
// columns show without a horizontal scroll bar, within the available width of the screen and
// never narrower than the window's own controls need. A window of fixed size keeps the fixed
// width it was made with, or gets the wider one that shows its columns. Placing the window is left
// to the window (ModalWindow centres it after its show handling).
void fitWindowToGrid(QWidget& window, DatasetGrid& grid);

}  // namespace polcaro::ui
