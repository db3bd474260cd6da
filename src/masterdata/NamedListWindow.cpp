/*
 * Builds the browse window for one master table, taking everything that varies (table, captions,
 * hints, columns, optional memo and picture) from the NamedEntity it is given. The constructor
 * wires the strip's buttons to the command methods. These work on the dataset that the grid and
 * the navigator also use, so its current record is the one modified or deleted. Showing the window
 * fills the count and the memo; later record changes refresh the memo through the dataset's
 * signal.
 */
#include "masterdata/NamedListWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "masterdata/ListSearch.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace polcaro::masterdata {

// The entity, the data module, the dialogs and both entry windows are held by reference and must
// outlive this window. Members initialise in the header's declaration order, so table_ has to stay
// declared before navigator_, which is built from it.
NamedListWindow::NamedListWindow(const NamedEntity& entity, db::TDataModule1& dataModule,
                                 Dialogs& dialogs, ui::ModalWindow& newWindow,
                                 ui::ModalWindow& modifyWindow, QWidget* parent)
    : ui::ModalWindow(parent),
      dataModule_(dataModule),
      dialogs_(dialogs),
      entity_(entity),
      table_(dataModule.*entity.table),
      newWindow_(newWindow),
      modifyWindow_(modifyWindow),
      strip_(new ui::WindowStrip(this)),
      navigator_(new ui::RecordNavigator(table_, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setWindowTitle(entity.listCaption);
    resize(entity.listSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ui::onCommand(strip_->addButton(QStringLiteral("Felvétel"), entity.addHint),
                  &QPushButton::clicked, this, [this] { addRecord(); });
    ui::onCommand(strip_->addButton(QStringLiteral("Módosítás"), entity.modifyHint),
                  &QPushButton::clicked, this, [this] { modifyRecord(); });
    ui::onCommand(strip_->addButton(QStringLiteral("Törlés"), entity.deleteHint),
                  &QPushButton::clicked, this, [this] { deleteRecord(); });
    strip_->addSpacing(12);
    strip_->addWidget(navigator_);
    strip_->addSpacing(12);
    ui::onCommand(
        strip_->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    strip_->addSpacing(12);
    strip_->addWidget(count_);
    strip_->addStretch();
    ui::onCommand(strip_->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip_);

    grid_->setDataset(table_, entity.gridColumns);
    grid_->setEditable(false);
    layout->addWidget(grid_, 1);

    // With neither column named, no lower row is built, memo_ and photo_ stay null, and the grid
    // has the whole area below the strip.
    if (!entity.listMemoColumn.isEmpty() || !entity.listPhotoColumn.isEmpty()) {
        auto* under = new QHBoxLayout;
        under->setContentsMargins(4, 4, 4, 4);
        if (!entity.listMemoColumn.isEmpty()) {
            memo_ = new QPlainTextEdit(this);
            memo_->setReadOnly(true);
            memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            under->addWidget(memo_, 1);
            // Changes that arrive while the window is hidden are skipped; showEvent reads the memo
            // afresh on the next show.
            connect(&table_, &db::Dataset::dataChange, this, [this] {
                if (isVisible()) showMemo();
            });
        }
        if (!entity.listPhotoColumn.isEmpty()) {
            photo_ = new ui::PhotoBox(QSize(293, 257), this);
            photo_->setStretched(true);
            under->addWidget(photo_);
        }
        layout->addLayout(under);
    }
    count_->follow(dataModule_, table_);
}

void NamedListWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window.
    // Fitting only on the program's own show keeps a size the user has chosen.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
    // Showing reads the data inside Qt's event code: a failure is reported, never thrown.
    ui::runCommand([this] {
        count_->setCount(table_.recordCount());
        if (memo_) showMemo();
    });
    grid_->setFocus(Qt::OtherFocusReason);
}

void NamedListWindow::showMemo() {
    // A closed table has no field to read, so the memo is emptied instead.
    memo_->setPlainText(table_.isOpen() ? table_.field(entity_.listMemoColumn).asString()
                                        : QString());
}

void NamedListWindow::addRecord() {
    newWindow_.showModal();
}

bool NamedListWindow::modifyRecord() {
    // Refreshing before the empty test lets that test, and the edit after it, work on the rows as
    // re-read.
    table_.refresh();
    if (table_.isEmpty()) {
        dialogs_.attention(entity_.emptyTable);
        return false;
    }
    // An edit already pending is continued as it is; edit() is called only when there is none, and
    // if it refuses, the window does not open.
    if (!table_.isEditing() && !table_.edit()) return false;
    modifyWindow_.showModal();
    if (table_.isEditing()) table_.cancel();
    return true;
}

bool NamedListWindow::deleteRecord() {
    if (table_.isEmpty()) {
        dialogs_.attention(entity_.emptyTable);
        return false;
    }
    const QString name = table_.field(entity_.nameColumn).asString();
    if (!dialogs_.ask(QStringLiteral("Biztosan törölhető - ") + name + QStringLiteral(" ?")))
        return false;
    // The count is set again whether or not the removal succeeded, and the result is kept aside so
    // the caller still learns which it was.
    const bool deleted = table_.remove();
    count_->setCount(table_.recordCount());
    return deleted;
}

bool NamedListWindow::search() {
    return searchByPrefix(dialogs_, table_, entity_.nameColumn, QStringLiteral("Keresendő név:"));
}

}  // namespace polcaro::masterdata
