#pragma once
// The entity browse family (TForm34, TForm37, TForm40, TForm43, TForm46): the browse window of
// one query dataset of the data module (see ui/BrowseWindow.h), whose " N" prints the current
// record on its own page and " L " the query as a list. Each member is described by an
// EntityBrowse; the author member also shows the description of the current row and its
// portrait under the grid.

#include "ui/BrowseWindow.h"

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

class EntityBrowseWindow : public ui::BrowseWindow {
    Q_OBJECT
public:
    // The window owns its two templates; the previewer must outlive it.
    EntityBrowseWindow(const EntityBrowse& description, db::TDataModule1& dataModule,
                       Dialogs& dialogs, std::unique_ptr<EntityRecordReport> recordReport,
                       std::unique_ptr<printing::ReportTemplate> listReport,
                       printing::ReportPreviewer& previewer, QWidget* parent);
    ~EntityBrowseWindow() override;

    const EntityBrowse& description() const { return description_; }

    // " N": the current record's template, previewed.
    void printRecord() override;
    // " L ": the list template over the query as it stands.
    void printList() override;

    EntityRecordReport& recordReport() const { return *recordReport_; }
    printing::ReportTemplate& listReport() const { return *listReport_; }
    QPlainTextEdit* memo() const { return memo_; }
    ui::PhotoBox* photoBox() const { return photo_; }

protected:
    ui::BrowseQuery browseQuery() const override { return description_.search; }
    std::vector<ui::GridColumn> gridColumns() const override { return description_.gridColumns; }
    void aboutToList() override;
    void beforeLoad() override;
    void afterLoad() override;
    void hideEvent(QHideEvent* event) override;
    // The author member fills its photo and description too.
    virtual void fillRecordReport();

private:
    void showMemo();

    const EntityBrowse& description_;
    db::TDataModule1& dataModule_;
    std::unique_ptr<EntityRecordReport> recordReport_;
    std::unique_ptr<printing::ReportTemplate> listReport_;
    printing::ReportPreviewer& previewer_;
    QPlainTextEdit* memo_ = nullptr;
    ui::PhotoBox* photo_ = nullptr;
    QMetaObject::Connection portrait_;
};

}  // namespace polcaro::masterdata
