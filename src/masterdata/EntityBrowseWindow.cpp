#include "masterdata/EntityBrowseWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "masterdata/EntityBrowseReports.h"
#include "printing/ReportTemplate.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::masterdata {

EntityBrowseWindow::EntityBrowseWindow(const EntityBrowse& description,
                                       db::TDataModule1& dataModule, Dialogs& dialogs,
                                       std::unique_ptr<EntityRecordReport> recordReport,
                                       std::unique_ptr<printing::ReportTemplate> listReport,
                                       printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      description_(description),
      dataModule_(dataModule),
      query_(dataModule.*description.query),
      dialogs_(dialogs),
      recordReport_(std::move(recordReport)),
      listReport_(std::move(listReport)),
      previewer_(previewer),
      navigator_(new ui::RecordNavigator(query_, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setObjectName(description.objectName);
    setWindowTitle(description.caption);
    resize(description.size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    ui::onCommand(
        strip->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    ui::onCommand(strip->addButton(QStringLiteral(" N"), description.printHint, true),
                  &QPushButton::clicked, this, [this] { printRecord(); });
    ui::onCommand(strip->addButton(QStringLiteral(" L "), description.listHint, true),
                  &QPushButton::clicked, this, [this] { printList(); });
    strip->addSpacing(12);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);
    layout->addWidget(grid_, 1);

    if (description.authorExtras) {
        auto* under = new QHBoxLayout;
        memo_ = new QPlainTextEdit(this);
        memo_->setReadOnly(true);
        memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        under->addWidget(memo_, 1);
        photo_ = new ui::PhotoBox(QSize(293, 257), this);
        photo_->setStretched(true);
        under->addWidget(photo_);
        layout->addLayout(under);
        connect(&query_, &db::Dataset::dataChange, this, &EntityBrowseWindow::showMemo);
    }
    // The navigator's refresh re-reads the rows; the count follows.
    connect(&query_, &db::Dataset::afterRefresh, this, &EntityBrowseWindow::showCount);
}

EntityBrowseWindow::~EntityBrowseWindow() = default;

void EntityBrowseWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    if (photo_ && !portrait_) {
        // The data module reads the portrait only while someone listens: while this shows.
        portrait_ = connect(&dataModule_, &db::TDataModule1::browsePortraitChanged, photo_,
                            &ui::PhotoBox::showPicture);
    }
    listAll();
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
}

void EntityBrowseWindow::hideEvent(QHideEvent* event) {
    if (photo_) {
        disconnect(portrait_);
        portrait_ = {};
        // The author query is not kept between showings.
        query_.close();
    }
    ui::ModalWindow::hideEvent(event);
}

void EntityBrowseWindow::listAll() {
    load(description_.search.everyRow(), {});
}

void EntityBrowseWindow::search() {
    searchFor(ui::askSearchText(dialogs_));
}

void EntityBrowseWindow::searchFor(const QString& text) {
    WaitCursor wait(dialogs_);
    load(description_.search.matching(), description_.search.searchParams(text));
}

void EntityBrowseWindow::load(const db::KeyedSelect& select, const QVariantList& params) {
    if (photo_) photo_->clear();
    const bool opened = ui::reopenQuery(query_, select, params, dialogs_);
    if (opened && !gridBound_) {
        // Bound once the query knows its columns; later statements keep the same columns.
        grid_->setDataset(query_, description_.gridColumns);
        gridBound_ = true;
    }
    showCount();
    if (memo_) showMemo();
}

void EntityBrowseWindow::showCount() {
    count_->setCount(query_.isOpen() ? query_.recordCount() : 0);
}

void EntityBrowseWindow::showMemo() {
    memo_->setPlainText(query_.isOpen() && query_.currentRow() >= 0
                            ? query_.field(QStringLiteral("LEIRAS")).asString()
                            : QString());
}

void EntityBrowseWindow::fillRecordReport() {
    recordReport_->fill(query_);
}

void EntityBrowseWindow::printRecord() {
    fillRecordReport();
    recordReport_->preview(previewer_);
}

void EntityBrowseWindow::printList() {
    listReport_->preview(previewer_);
}

QString EntityBrowseWindow::countText() const {
    return count_->countText();
}

}  // namespace polcaro::masterdata
