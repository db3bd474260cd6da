#include "lending/LendingBrowseWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/Circulation.h"
#include "lending/LendingListReport.h"
#include "lending/LendingSheetReport.h"
#include "printing/FormattedDatasetSource.h"
#include "ui/BrowseSearch.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::lending {

const ui::BrowseQuery& lendingBrowseQuery() {
    static const ui::BrowseQuery query{
        QStringLiteral("*"),
        QStringLiteral("Kolcsonzes"),
        {QStringLiteral("KINEK_NEV"), QStringLiteral("KINEK_TAGS_SZAM"),
         QStringLiteral("KONYV_CIM"), QStringLiteral("KONYV_SZERZO"), QStringLiteral("KONYV_ISBN"),
         QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("ELVITEL_ALLAPOT"),
         QStringLiteral("VISSZAH_DATIDOP"), QStringLiteral("VISSZAH_ALLAPOT"),
         QStringLiteral("SELEJTEZVE_DAT"), QStringLiteral("EGYEB")},
        QStringLiteral("ELVITEL_DATIDOP")};
    return query;
}

namespace {

std::vector<ui::GridColumn> lendingGridColumns(const DueDateColumn& dueDates) {
    const Qt::Alignment centre = Qt::AlignHCenter;
    const auto flag = printing::flagText;
    return {
        {QStringLiteral("KINEK_NEV"), QStringLiteral("Kölcs. - Neve"), 160},
        {QStringLiteral("KINEK_TAGS_SZAM"), QStringLiteral("Kölcs. - Tagsági Száma"), 130, centre},
        {QStringLiteral("KONYV_CIM"), QStringLiteral("Könyv címe"), 220},
        {QStringLiteral("KONYV_SZERZO"), QStringLiteral("Könyv - szerző"), 150},
        {QStringLiteral("KONYV_ISBN"), QStringLiteral("Könyv - ISBN"), 110},
        {QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("Kölcsönzés időpontja"), 140, centre},
        dueDates.column(),
        {QStringLiteral("ELVITEL_ALLAPOT"), QStringLiteral("Könyv állapota elvitelkor"), 170},
        {QStringLiteral("VISSZAH_DATIDOP"), QStringLiteral("Visszavét időpontja"), 140, centre},
        {QStringLiteral("VISSZAH_ALLAPOT"), QStringLiteral("Könyv állapota visszavételkor"), 190},
        ui::GridColumn(QStringLiteral("STORNVA"), QStringLiteral("Sztornózva"), 80, centre)
            .withFormat(flag),
        ui::GridColumn(QStringLiteral("SELEJTEZVE"), QStringLiteral("Selejtezve"), 80, centre)
            .withFormat(flag),
        {QStringLiteral("SELEJTEZVE_DAT"), QStringLiteral("Selejtezés dátuma"), 110},
    };
}

// The browse's statement: `SELECT *` does not see the invisible due-date column, so it is
// named where the table has it.
ui::BrowseQuery browseQueryOf(const db::Connection& connection) {
    ui::BrowseQuery query = lendingBrowseQuery();
    if (circulationSchemaPresent(connection))
        query.select += QStringLiteral(", `%1`").arg(QLatin1String(kDueDateColumn));
    return query;
}

}  // namespace

TForm49::TForm49(db::TDataModule1& dm, Dialogs& dialogs, TQuickReport52& sheet,
                 TQuickReport53& list, printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      query_(dm.Query_Kolcs),
      dialogs_(dialogs),
      sheet_(sheet),
      list_(list),
      previewer_(previewer),
      navigator_(new ui::RecordNavigator(query_, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setObjectName(QStringLiteral("TForm49"));
    setWindowTitle(QStringLiteral("Kölcsönzés adatok:"));
    setFixedSize(1200, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    ui::onCommand(
        strip->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    ui::onCommand(
        strip->addButton(QStringLiteral("N"),
                         QStringLiteral("Nyomtat|Kölcsönzés adatainak nyomtatása !"), true),
        &QPushButton::clicked, this, [this] { printLending(); });
    ui::onCommand(strip->addButton(QStringLiteral("L"),
                                   QStringLiteral("Listáz|Kölcsönzés adatok listázása !"), true),
                  &QPushButton::clicked, this, [this] { printList(); });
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

void TForm49::showEvent(QShowEvent* event) {
    dueDates_.readPeriod(query_.connection());
    ui::ModalWindow::showEvent(event);
    listAll();
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
}

void TForm49::listAll() {
    // Ordered as the take-away time's text reads (yyyy.mm.dd hh:nn:ss).
    ui::reopenQuery(query_, browseQueryOf(query_.connection()).everyRow(), {}, dialogs_);
    bindGrid();
    showCount();
}

void TForm49::search() {
    searchFor(ui::askSearchText(dialogs_));
}

void TForm49::searchFor(const QString& text) {
    WaitCursor wait(dialogs_);
    const ui::BrowseQuery q = browseQueryOf(query_.connection());
    ui::reopenQuery(query_, q.matching(), q.searchParams(text), dialogs_);
    bindGrid();
    showCount();
}

void TForm49::bindGrid() {
    if (gridBound_ || !query_.isOpen()) return;
    grid_->setDataset(query_, lendingGridColumns(dueDates_));
    gridBound_ = true;
}

void TForm49::printLending() {
    sheet_.fill(lendingSheetData(query_, dialogs_));
    sheet_.preview(previewer_);
}

void TForm49::printList() {
    list_.preview(previewer_);
}

void TForm49::showCount() {
    count_->setCount(query_.isOpen() ? query_.recordCount() : 0);
}

QString TForm49::countText() const {
    return count_->countText();
}

}  // namespace polcaro::lending
