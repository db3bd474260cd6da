/*
 * Fits the general browse window to one query dataset, picked from the data module by the
 * description's member pointer. Printing a record first copies the current row into the record
 * template and then previews it, while the list template is previewed directly. With author extras
 * the constructor also builds a memo and a picture box, and the hooks test those pointers, so
 * other windows skip the clearing, the portrait connection and the closing of the query.
 */
#include "masterdata/EntityBrowseWindow.h"

#include "database/DataModule.h"
#include "masterdata/EntityBrowseReports.h"
#include "printing/ReportTemplate.h"
#include "ui/PhotoBox.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace polcaro::masterdata {

namespace {

ui::BrowseLook lookOf(const EntityBrowse& description) {
    ui::BrowseLook look;
    look.objectName = description.objectName;
    look.caption = description.caption;
    look.size = description.size;
    look.recordHint = description.printHint;
    look.listHint = description.listHint;
    return look;
}

}  // namespace

// The description is kept by reference, so it must outlive the window.
EntityBrowseWindow::EntityBrowseWindow(const EntityBrowse& description,
                                       db::TDataModule1& dataModule, Dialogs& dialogs,
                                       std::unique_ptr<EntityRecordReport> recordReport,
                                       std::unique_ptr<printing::ReportTemplate> listReport,
                                       printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::BrowseWindow(dataModule.*description.query, dialogs, lookOf(description), parent),
      description_(description),
      dataModule_(dataModule),
      recordReport_(std::move(recordReport)),
      listReport_(std::move(listReport)),
      previewer_(previewer) {
    if (description.authorExtras) {
        auto* under = new QHBoxLayout;
        memo_ = new QPlainTextEdit(this);
        memo_->setReadOnly(true);
        memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        under->addWidget(memo_, 1);
        photo_ = new ui::PhotoBox(QSize(293, 257), this);
        photo_->setStretched(true);
        under->addWidget(photo_);
        column()->addLayout(under);
        // Both routes into showMemo, this connection and afterLoad, exist only once memo_ is set,
        // which is why it uses the pointer unchecked.
        connect(&query(), &db::Dataset::dataChange, this, &EntityBrowseWindow::showMemo);
    }
}

EntityBrowseWindow::~EntityBrowseWindow() = default;

void EntityBrowseWindow::aboutToList() {
    // Testing portrait_ keeps a repeated listing from connecting twice, which would show each
    // picture twice. hideEvent resets the handle so that the next listing connects again.
    if (photo_ && !portrait_) {
        // The data module reads the portrait only while someone listens: while this shows.
        portrait_ = connect(&dataModule_, &db::TDataModule1::browsePortraitChanged, photo_,
                            &ui::PhotoBox::showPicture);
    }
}

void EntityBrowseWindow::hideEvent(QHideEvent* event) {
    if (photo_) {
        disconnect(portrait_);
        portrait_ = {};
        // The author query is not kept between showings.
        query().close();
    }
    ui::BrowseWindow::hideEvent(event);
}

void EntityBrowseWindow::beforeLoad() {
    if (photo_) photo_->clear();
}

void EntityBrowseWindow::afterLoad() {
    if (memo_) showMemo();
}

void EntityBrowseWindow::showMemo() {
    // A closed query or a negative row number empties the memo, so LEIRAS is not read without a
    // current row.
    memo_->setPlainText(query().isOpen() && query().currentRow() >= 0
                            ? query().field(QStringLiteral("LEIRAS")).asString()
                            : QString());
}

void EntityBrowseWindow::fillRecordReport() {
    recordReport_->fill(query());
}

void EntityBrowseWindow::printRecord() {
    fillRecordReport();
    recordReport_->preview(previewer_);
}

void EntityBrowseWindow::printList() {
    listReport_->preview(previewer_);
}

}  // namespace polcaro::masterdata
