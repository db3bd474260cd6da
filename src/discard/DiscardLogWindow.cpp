/*
 * Shows the discard log in a grid, with a browsing navigator, a record count and a closing button
 * in the strip above. The navigator and the grid share the data module's own log dataset, so
 * moving in one works on the same records as the other. The constructor builds everything; the
 * count and the final width wait until the window is shown.
 */
#include "discard/DiscardLogWindow.h"

#include "common/DecimalText.h"
#include "database/DataModule.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::discard {

namespace {

// Null gives an empty cell rather than a 0. Only doubles go through decimalText(); a whole number
// such as a count of 12 keeps its plain text.
QString numberText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return decimalText(v.toDouble());
    return v.toString();
}

}  // namespace

// The window keeps only a reference to the dataset, so the data module must outlive it. The
// widgets have this window as parent, and Qt deletes them with it.
TForm62::TForm62(db::TDataModule1& dataModule, QWidget* parent)
    : ui::ModalWindow(parent),
      log_(dataModule.tbl_S_Naplo),
      navigator_(new ui::RecordNavigator(log_, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setWindowTitle(QStringLiteral("Selejtezési napló:"));
    setFixedSize(900, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;
    grid_->setDataset(
        log_,
        {ui::GridColumn(QStringLiteral("SDAT"), QStringLiteral("Dátum"), 80),
         ui::GridColumn(QStringLiteral("FELTA"), QStringLiteral("Feltétel - 1"), 150),
         ui::GridColumn(QStringLiteral("FELTC"), QStringLiteral("Feltétel - 2"), 200),
         ui::GridColumn(QStringLiteral("DARAB"), QStringLiteral("Selejtezve (db)"), 95, centred)
             .withFormat(numberText),
         ui::GridColumn(QStringLiteral("AR"), QStringLiteral("Ár"), 90, centred)
             .withFormat(numberText),
         ui::GridColumn(QStringLiteral("ERT"), QStringLiteral("Érték"), 90, centred)
             .withFormat(numberText),
         ui::GridColumn(QStringLiteral("EXPALL"), QStringLiteral("Export állomány"), 200)});
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);
}

void TForm62::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // A closed dataset counts as 0 without being asked for its records.
    count_->setCount(log_.isOpen() ? log_.recordCount() : 0);
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
}

QString TForm62::countText() const {
    return count_->countText();
}

}  // namespace polcaro::discard
