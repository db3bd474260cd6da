#pragma once
// The read-only browse window of one query dataset (the book, lending and entity browse
// windows): a strip with the record navigator, the window's own extra buttons, "Keresés" (the
// free-text search), the record and list print buttons, the count display and "Befejezés", over
// a grid of the query. Every showing lists every row. The grid is bound once the query first
// opened, when its columns are known; later statements keep the same columns.
//
// A member says what it reads (browseQuery(), asked afresh on every read, so it may depend on
// the database), which columns the grid shows, and what its two print buttons print.

#include "ui/BrowseSearch.h"
#include "ui/DatasetGrid.h"
#include "ui/ModalWindow.h"

#include <QSize>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace polcaro {
class Dialogs;
}

namespace polcaro::ui {

class RecordCountDisplay;
class RecordNavigator;

// A button of the strip with its caption, hint ("short|long") and command.
struct BrowseButton {
    QString text;
    QString hint;
    std::function<void()> command;
};

// The window's name, caption and size, and its strip.
struct BrowseLook {
    QString objectName;
    QString caption;
    QSize size{960, 560};
    bool fixedSize = false;
    // Between the navigator and "Keresés".
    std::vector<BrowseButton> extraButtons;
    QString recordText = QStringLiteral(" N");
    QString recordHint;
    QString listText = QStringLiteral(" L ");
    QString listHint;
};

class BrowseWindow : public ModalWindow {
    Q_OBJECT
public:
    // `query` and `dialogs` must outlive the window.
    BrowseWindow(db::QueryDataset& query, Dialogs& dialogs, const BrowseLook& look,
                 QWidget* parent);
    ~BrowseWindow() override;

    // Every row (what a showing does).
    void listAll();
    // "Keresés": asks for the text, then searchFor(); a cancelled prompt searches for "".
    void search();
    // The rows in which any searched column contains `text`.
    void searchFor(const QString& text);
    // The record print button: the current row on its template, previewed.
    virtual void printRecord() = 0;
    // The list print button: the query as it stands on the list template, previewed.
    virtual void printList() = 0;

    QString countText() const;
    db::QueryDataset& query() const { return query_; }
    DatasetGrid& grid() const { return *grid_; }
    RecordNavigator& navigator() const { return *navigator_; }

protected:
    // What listAll() and searchFor() read.
    virtual BrowseQuery browseQuery() const = 0;
    // The grid's columns, asked once, when the grid is bound.
    virtual std::vector<GridColumn> gridColumns() const = 0;
    // Before every showing lists the rows.
    virtual void aboutToList() {}
    // Before and after every read of the rows.
    virtual void beforeLoad() {}
    virtual void afterLoad() {}

    void showCount();
    Dialogs& dialogs() const { return dialogs_; }
    // The window's column: the strip, the grid, and whatever a member adds below them.
    QVBoxLayout* column() const { return column_; }

    void showEvent(QShowEvent* event) override;

private:
    void load(const db::KeyedSelect& select, const QVariantList& params);

    db::QueryDataset& query_;
    Dialogs& dialogs_;
    QVBoxLayout* column_;
    RecordNavigator* navigator_;
    RecordCountDisplay* count_;
    DatasetGrid* grid_;
    bool gridBound_ = false;
};

}  // namespace polcaro::ui
