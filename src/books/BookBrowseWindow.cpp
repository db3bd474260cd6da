#include "books/BookBrowseWindow.h"

#include "books/BookBrowseQuery.h"
#include "books/BookDetailWindow.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "printing/FormattedDatasetSource.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::books {

namespace {

std::vector<ui::GridColumn> bookGridColumns() {
    const Qt::Alignment centre = Qt::AlignHCenter;
    const auto flag = printing::flagText;
    std::vector<ui::GridColumn> columns = {
        {QStringLiteral("CIM"), QStringLiteral("Cím"), 400},
        {QStringLiteral("SZERZO"), QStringLiteral("Szerző"), 165},
        {QStringLiteral("KIADAS"), QStringLiteral("Kiadás"), 100, centre},
        {QStringLiteral("KOTSZ"), QStringLiteral("Kötetek sz."), 80, centre},
        {QStringLiteral("ISBN"), QStringLiteral("ISBN"), 100, centre},
        {QStringLiteral("BESZMODJA"), QStringLiteral("Beszerzés módja"), 140},
        {QStringLiteral("BESZDAT"), QStringLiteral("Besz. dátuma"), 90, centre},
        {QStringLiteral("BARYOURCURR"), QStringLiteral("Besz.-i ár [HUF]"), 100, centre},
        {QStringLiteral("ERTEK"), QStringLiteral("Érték"), 100, centre},
        {QStringLiteral("MEGTALALH"), QStringLiteral("Megtalálható"), 150},
        ui::GridColumn(QStringLiteral("KVE"), QStringLiteral("Kölcsönözve"), 80, centre)
            .withFormat(flag),
        ui::GridColumn(QStringLiteral("SVE"), QStringLiteral("Selejtezve"), 80, centre)
            .withFormat(flag),
    };
    for (ui::GridColumn& c : columns) c.bold();
    return columns;
}

}  // namespace

TForm50::TForm50(db::TDataModule1& dm, Dialogs& dialogs, BookBrowseActions& actions,
                 ui::ModalWindow& detail, ui::ModalWindow& gallery, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dm),
      query_(dm.Query_Konyv),
      dialogs_(dialogs),
      actions_(actions),
      detail_(detail),
      gallery_(gallery),
      navigator_(new ui::RecordNavigator(query_, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setObjectName(QStringLiteral("TForm50"));
    setWindowTitle(QStringLiteral("Könyv adatok:"));
    resize(1200, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    ui::onCommand(strip->addButton(QStringLiteral("Megtekint"),
                                   QStringLiteral("Könyv adatainak megtekintése !")),
                  &QPushButton::clicked, this, [this] { showDetail(); });
    ui::onCommand(
        strip->addButton(QStringLiteral("Fotók"),
                         QStringLiteral("Könyv fotók áttekintése|Könyv fotók áttekintése, "
                                        "keresése, listázása !")),
        &QPushButton::clicked, this, [this] { showGallery(); });
    ui::onCommand(
        strip->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    ui::onCommand(strip->addButton(QStringLiteral(" N"),
                                   QStringLiteral("Nyomtat|Könyv adatainak nyomtatása !"), true),
                  &QPushButton::clicked, this, [this] { actions_.printSheet(); });
    ui::onCommand(strip->addButton(QStringLiteral(" L "),
                                   QStringLiteral("Listáz|Könyv adatok listázása !"), true),
                  &QPushButton::clicked, this, [this] { actions_.printList(); });
    strip->addSpacing(12);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);
    layout->addWidget(grid_, 1);

    connect(&query_, &db::Dataset::afterRefresh, this, [this] {
        if (isVisible()) showCount();
    });
}

void TForm50::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    listAll();
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
}

void TForm50::listAll() {
    openAllBooks(query_, dialogs_);
    if (!gridBound_ && query_.isOpen()) {
        grid_->setDataset(query_, bookGridColumns());
        gridBound_ = true;
    }
    showCount();
}

void TForm50::search() {
    actions_.search();
    if (!gridBound_ && query_.isOpen()) {
        grid_->setDataset(query_, bookGridColumns());
        gridBound_ = true;
    }
    showCount();
}

void TForm50::showDetail() {
    detail_.showModal();
    // The detail view may have searched or moved the query.
    showCount();
}

void TForm50::showGallery() {
    if (dm_.tbl_Konyv.recordCount() == 0) {
        dialogs_.attention(QStringLiteral("Üres a könyv adattábla !"));
        return;
    }
    gallery_.showModal();
    showCount();
}

void TForm50::showCount() {
    count_->setCount(query_.isOpen() ? query_.recordCount() : 0);
}

QString TForm50::countText() const {
    return count_->countText();
}

}  // namespace polcaro::books
