/*
 * Builds one editable list window from a LookupList description, with the grid writing straight to
 * a table of the data module. The navigator, search and closing all work on that same table, so
 * each first commits the grid's open cell and then acts on the row state that results. Subclasses
 * supply the description and may hook in between the search prompt and the look-up.
 */
#include "masterdata/LookupListWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "masterdata/ListSearch.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace polcaro::masterdata {

// Members are initialised in declaration order: list_ takes over the argument, table_ resolves
// list_.table against the data module, and navigator_ binds to table_. Moving their declarations
// would read them too early. The description must name a table, as its null default cannot be
// resolved.
LookupListWindow::LookupListWindow(LookupList list, db::TDataModule1& dataModule, Dialogs& dialogs,
                                   QWidget* parent)
    : ui::ModalWindow(parent),
      dialogs_(dialogs),
      list_(std::move(list)),
      table_(dataModule.*list_.table),
      strip_(new ui::WindowStrip(this)),
      navigator_(new ui::RecordNavigator(table_, ui::RecordNavigator::allButtons(), this)),
      grid_(new ui::DatasetGrid(this)) {
    setWindowTitle(list_.caption);
    resize(list_.size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    strip_->addWidget(navigator_);
    strip_->addSpacing(12);
    ui::onCommand(
        strip_->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    if (list_.showsCount) {
        count_ = new ui::RecordCountDisplay(this);
        strip_->addSpacing(12);
        strip_->addWidget(count_);
        // Types and categories: kept current whether or not the window shows.
        count_->follow(dataModule, table_);
    }
    strip_->addStretch();
    ui::onCommand(strip_->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip_);

    // An entry of nothing but blanks would be a list entry no one can see or choose.
    table_.setNotBlank(list_.searchColumn);
    grid_->setDataset(table_, list_.columns);
    grid_->setEditable(true, &dialogs_);
    if (list_.columns.size() == 1) grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);
    // A navigator button stores what the grid's open cell holds, as typed so far.
    connect(navigator_, &ui::RecordNavigator::aboutToAct, grid_, &ui::DatasetGrid::commitEdit);
}

void LookupListWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // Show events sent by the window system, such as restoring a minimised window, do not refit
    // it, so a size chosen by the user survives them. A single column stretches instead and needs
    // no fitting.
    if (!event->spontaneous() && list_.columns.size() > 1) ui::fitWindowToGrid(*this, *grid_);
    ui::runCommand([this] {
        if (count_) count_->setCount(table_.recordCount());
    });
    grid_->setFocus(Qt::OtherFocusReason);
}

bool LookupListWindow::search() {
    // Text still in an open cell has to reach the row first, otherwise the edit-state check in
    // searchByPrefix() would miss it.
    grid_->commitEdit();
    return searchByPrefix(dialogs_, table_, list_.searchColumn, list_.searchPrompt,
                          [this] { beforeLocate(); });
}

bool LookupListWindow::canClose() {
    grid_->commitEdit();
    // Only the Edit state blocks closing; a row in any other state, a new one included, lets the
    // window go.
    if (table_.state() != db::DatasetState::Edit) return true;
    dialogs_.attention(editingMessage());
    return false;
}

}  // namespace polcaro::masterdata
