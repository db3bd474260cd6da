/*
 * Shows the book table in a read-only grid and runs the add, modify, delete, search and
 * duplicate-title commands on it. The window works directly on the data module's table, so its
 * current row is the book a command acts on, and filters or sort orders set here change that
 * shared table. Showing the window saves the table's filter and hiding it puts the filter back.
 * For a change, the table is put into edit state before the modify window opens, and an edit still
 * open afterwards is cancelled.
 */
#include "books/BookListWindow.h"

#include "database/BookRows.h"

#include "books/ModifyBookWindow.h"
#include "books/NewBookWindow.h"
#include "common/Dialogs.h"
#include "database/BookRows.h"
#include "database/DataModule.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::books {

namespace {

const QString kEmpty = QStringLiteral("Nincs tárolt könyv adatrekord !");

// A flag as the list shows it: its standard text, empty when null.
QString flagText(const QVariant& v) {
    if (v.isNull()) return {};
    return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

// The flag columns KVE and SVE are the ones with a formatter, which leaves a null flag blank and
// so distinct from "False".
std::vector<ui::GridColumn> bookListColumns() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    std::vector<ui::GridColumn> columns = {
        {QStringLiteral("CIM"), QStringLiteral("Cím"), 400, left},
        {QStringLiteral("SZERZO"), QStringLiteral("Szerző"), 165, left},
        {QStringLiteral("KIADAS"), QStringLiteral("Kiadás"), 100, centre},
        {QStringLiteral("KOTSZ"), QStringLiteral("Kötetek sz."), 80, centre},
        {QStringLiteral("ISBN"), QStringLiteral("ISBN"), 100, centre},
        {QStringLiteral("BESZMODJA"), QStringLiteral("Beszerzés módja"), 140, left},
        {QStringLiteral("BESZDAT"), QStringLiteral("Besz. dátuma"), 90, centre},
        {QStringLiteral("BARYOURCURR"), QStringLiteral("Besz.-i ár [HUF]"), 100, centre},
        {QStringLiteral("ERTEK"), QStringLiteral("Érték"), 100, centre},
        {QStringLiteral("MEGTALALH"), QStringLiteral("Megtalálható"), 150, left},
        ui::GridColumn(QStringLiteral("KVE"), QStringLiteral("Kölcsönözve"), 80, centre)
            .withFormat(flagText),
        ui::GridColumn(QStringLiteral("SVE"), QStringLiteral("Selejtezve"), 80, centre)
            .withFormat(flagText),
    };
    for (ui::GridColumn& c : columns) c.bold();
    return columns;
}

}  // namespace

// The table, dialogs and both entry windows are held by reference and must outlive this window.
// table_ must be declared ahead of navigator_, which is built from it.
TForm23::TForm23(db::TDataModule1& dataModule, Dialogs& dialogs, TForm24& newWindow,
                 TForm25& modifyWindow, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dataModule),
      dialogs_(dialogs),
      table_(dataModule.tbl_Konyv),
      store_(dataModule),
      newWindow_(newWindow),
      modifyWindow_(modifyWindow),
      strip_(new ui::WindowStrip(this)),
      navigator_(new ui::RecordNavigator(table_, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setWindowTitle(QStringLiteral("Könyv adatok:"));
    resize(1200, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ui::onCommand(
        strip_->addButton(QStringLiteral("Felvétel"), QStringLiteral("Könyv adatok felvétele !")),
        &QPushButton::clicked, this, [this] { addBook(); });
    ui::onCommand(
        strip_->addButton(QStringLiteral("Módosítás"), QStringLiteral("Könyv adatok módosítása !")),
        &QPushButton::clicked, this, [this] { modifyBook(); });
    ui::onCommand(
        strip_->addButton(QStringLiteral("Törlés"), QStringLiteral("Könyv adatok törlése !")),
        &QPushButton::clicked, this, [this] { deleteBook(); });
    strip_->addSpacing(12);
    strip_->addWidget(navigator_);
    strip_->addSpacing(12);
    ui::onCommand(strip_->addButton(QStringLiteral("Keresés - Cím"),
                                    QStringLiteral("Keresés - Cím|Adatok keresése cím alapján !")),
                  &QPushButton::clicked, this, [this] { searchTitle(); });
    ui::onCommand(
        strip_->addButton(QStringLiteral("Keresés - ISBN"),
                          QStringLiteral("Keresés - ISBN|Adatok keresése ISBN alapján !")),
        &QPushButton::clicked, this, [this] { searchIsbn(); });
    duplicatesButton_ = strip_->addButton(
        QStringLiteral("Többször felvett címek"),
        QStringLiteral("Többször felvett címek|Csak a több sorban is felvett címek könyvei !"));
    // A checkable button has already changed its state when clicked is emitted, so the handler
    // below reads the new state and passes it on as on or off.
    duplicatesButton_->setCheckable(true);
    ui::onCommand(duplicatesButton_, &QPushButton::clicked, this,
                  [this] { showDuplicateTitles(duplicatesButton_->isChecked()); });
    strip_->addSpacing(12);
    strip_->addWidget(count_);
    strip_->addStretch();
    ui::onCommand(strip_->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip_);

    grid_->setDataset(table_, bookListColumns());
    // Cells cannot be edited in place; changes go through modifyBook(), which refuses scrapped
    // books first.
    grid_->setEditable(false);
    layout->addWidget(grid_, 1);
    count_->follow(dm_, table_);
}

void TForm23::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // The book table's filtering is left as it was found.
    const db::Dataset::FilterState saved = table_.filterState();
    savedFilter_ = saved.text;
    savedFiltered_ = saved.filtered;
    filterSaved_ = true;
    showCount();
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
    grid_->setFocus(Qt::OtherFocusReason);
}

void TForm23::showDuplicateTitles(bool on) {
    // An empty condition lifts the restriction. The cursor then goes to the first row, since the
    // row that was current may not be in the new set, and the count is read last to match it.
    table_.setServerCondition(on ? db::duplicateTitleCondition() : QString());
    table_.first();
    showCount();
}

void TForm23::hideEvent(QHideEvent* event) {
    if (duplicatesButton_->isChecked()) {
        // setChecked does not emit clicked, so showDuplicateTitles() is not run from here and the
        // condition has to be lifted directly. Otherwise other users of the shared table would
        // still see just the duplicate titles.
        duplicatesButton_->setChecked(false);
        ui::runCommand([this] { table_.setServerCondition({}); });
    }
    if (filterSaved_) {
        // The flag is cleared before restoring, so a second hide without a show in between does
        // not write an outdated filter back.
        filterSaved_ = false;
        ui::runCommand([this] { table_.restoreFilterState({savedFilter_, savedFiltered_}); });
    }
    ui::ModalWindow::hideEvent(event);
}

void TForm23::showCount() {
    count_->setCount(table_.recordCount());
}

void TForm23::addBook() {
    newWindow_.showModal();
}

bool TForm23::modifyBook() {
    // The table is refreshed before the checks, so that the empty test and the SVE flag are judged
    // on current data and not on what the grid last loaded.
    table_.refresh();
    if (table_.isEmpty()) {
        dialogs_.attention(kEmpty);
        return false;
    }
    if (table_.field(QStringLiteral("SVE")).asBoolean()) {
        dialogs_.attention(QStringLiteral("A könyv selejtezve van, ezért nem módosítható !"));
        return false;
    }
    // A table already in edit state is accepted as it is; if edit() fails, the modify window is
    // not opened.
    if (!table_.isEditing() && !table_.edit()) return false;
    modifyWindow_.showModal();
    // An edit still open here was not stored, so it is dropped. Left open, it would also make
    // search() refuse to run. The result true tells that the window was shown, not that the book
    // was changed.
    if (table_.isEditing()) table_.cancel();
    return true;
}

bool TForm23::deleteBook() {
    if (table_.isEmpty()) {
        dialogs_.attention(kEmpty);
        return false;
    }
    // This check comes before the question, so the user is not asked to confirm a deletion that
    // would then be refused.
    const BookOutcome deletable = store_.checkDeletable();
    if (!deletable.done) {
        dialogs_.attention(deletable.message);
        return false;
    }
    const QString question =
        QStringLiteral("Biztosan törölhető - ") + table_.field(QStringLiteral("CIM")).asString() +
        QStringLiteral(" - ") + table_.field(QStringLiteral("SZERZO")).asString() +
        QStringLiteral(" ?");
    if (!dialogs_.ask(question)) return false;
    // The count is refreshed whether or not the removal succeeded, and the caller gets the result
    // of remove() itself.
    const bool deleted = table_.remove();
    showCount();
    return deleted;
}

bool TForm23::search(const QString& column, const QString& prompt) {
    // A search changes the sort order and moves the current row, which must not happen under an
    // open edit.
    if (table_.state() == db::DatasetState::Edit) {
        dialogs_.attention(
            QStringLiteral("Az adatok szerkesztés alatt állnak (előbb fejezze be azt) !"));
        return false;
    }
    const std::optional<QString> answer = dialogs_.prompt(QStringLiteral("Keresés:"), prompt, {});
    // A cancelled prompt gives no value and an empty answer gives nothing to look for; both end
    // here with the order and the current row untouched.
    if (!answer || answer->isEmpty()) return false;
    const QString order = QStringLiteral("CIM");
    bool found = false;
    try {
        // The table is sorted by the searched column before locating. The match ignores case and
        // accepts part of the key, so "egri" is enough for a title such as "Egri csillagok".
        table_.setIndexFieldNames(column);
        found = table_.locate(column, *answer,
                              db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
    } catch (const db::DbError&) {
        // After the message the method goes on with found still false, so the title order is
        // restored after a failed search too.
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    // The list is shown in title order again, with the found book current.
    if (table_.indexFieldNames() != order) table_.setIndexFieldNames(order);
    return found;
}

bool TForm23::searchTitle() {
    return search(QStringLiteral("CIM"), QStringLiteral("Keresendő cím:"));
}

bool TForm23::searchIsbn() {
    return search(QStringLiteral("ISBN"), QStringLiteral("Keresendő ISBN:"));
}

}  // namespace polcaro::books
