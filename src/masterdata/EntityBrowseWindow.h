#pragma once
// The entity browse family (TForm34, TForm37, TForm40, TForm43, TForm46): a read-only window
// on one query dataset of the data module with a navigator, the free-text search, " N" (the
// current record on its own page), " L " (the query as a list), the count display and
// "Befejezés". Each member is described by an EntityBrowse; the author member also shows the
// description of the current row and its portrait under the grid.

#include "ui/BrowseSearch.h"
#include "ui/DatasetGrid.h"
#include "ui/ModalWindow.h"

#include <QSize>
#include <memory>

class QPlainTextEdit;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
class QueryDataset;
}  // namespace polcaro::db
namespace polcaro::printing {
class ReportPreviewer;
class ReportTemplate;
}  // namespace polcaro::printing
namespace polcaro::ui {
class PhotoBox;
class RecordCountDisplay;
class RecordNavigator;
}  // namespace polcaro::ui

namespace polcaro::masterdata {

class EntityRecordReport;

struct EntityBrowse {
    QString objectName;
    QString caption;
    db::QueryDataset db::TDataModule1::*query = nullptr;
    // What every showing and the search read, and where the search looks.
    ui::BrowseQuery search;
    std::vector<ui::GridColumn> gridColumns;
    QString printHint;
    QString listHint;
    // The author member: the description memo and the portrait under the grid; the query is
    // closed when the window closes.
    bool authorExtras = false;
    QSize size{960, 560};
};

class EntityBrowseWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    // The window owns its two templates; the previewer must outlive it.
    EntityBrowseWindow(const EntityBrowse& description, db::TDataModule1& dataModule,
                       Dialogs& dialogs, std::unique_ptr<EntityRecordReport> recordReport,
                       std::unique_ptr<printing::ReportTemplate> listReport,
                       printing::ReportPreviewer& previewer, QWidget* parent);
    ~EntityBrowseWindow() override;

    const EntityBrowse& description() const { return description_; }
    db::QueryDataset& query() const { return query_; }

    // Every row, by the opening statement (what a showing does).
    void listAll();
    // The search button: asks for the text, then searchFor().
    void search();
    // The rows in which any searched column contains `text`.
    void searchFor(const QString& text);
    // " N": the current record's template, previewed.
    void printRecord();
    // " L ": the list template over the query as it stands.
    void printList();

    QString countText() const;
    EntityRecordReport& recordReport() const { return *recordReport_; }
    printing::ReportTemplate& listReport() const { return *listReport_; }
    ui::DatasetGrid& grid() const { return *grid_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }
    QPlainTextEdit* memo() const { return memo_; }
    ui::PhotoBox* photoBox() const { return photo_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The author member fills its photo and description too.
    virtual void fillRecordReport();

private:
    void load(const db::KeyedSelect& select, const QVariantList& params);
    void showCount();
    void showMemo();

    const EntityBrowse& description_;
    db::TDataModule1& dataModule_;
    db::QueryDataset& query_;
    Dialogs& dialogs_;
    std::unique_ptr<EntityRecordReport> recordReport_;
    std::unique_ptr<printing::ReportTemplate> listReport_;
    printing::ReportPreviewer& previewer_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
    QPlainTextEdit* memo_ = nullptr;
    ui::PhotoBox* photo_ = nullptr;
    QMetaObject::Connection portrait_;
    bool gridBound_ = false;
};

}  // namespace polcaro::masterdata
