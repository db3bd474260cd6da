/*
 * Builds the shared widgets of a desk, moves its dataset by what is typed in the search fields,
 * and holds a chosen row in edit state. Showing the window saves the filter states and narrows the
 * desk's dataset; hiding it ends open edits first and then puts the filters back. A row reaches
 * the fields through chooseCurrent(), which takes the hold and then calls the derived desk's
 * showChosen(). Storing, refreshing and reading a scanned code are left to the derived desk.
 */
#include "lending/DeskWindow.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/LendingForm.h"
#include "lending/LendingSupport.h"
#include "ui/DatasetGrid.h"
#include "ui/EnterMovesFocus.h"
#include "ui/EntryStrip.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace polcaro::lending {

// Exists between a show and the next hide; saved_ being set is the mark that the datasets are
// narrowed.
struct DeskWindow::SavedFilters {
    std::vector<std::pair<db::TableDataset*, db::Dataset::FilterState>> states;
};

// The commands reach pure virtual methods such as store() and refresh(), which works because the
// lambdas run on a click, after the derived constructor is done.
DeskWindow::DeskWindow(const DeskLook& look, db::TDataModule1& dataModule, Dialogs& dialogs,
                       printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dataModule),
      dialogs_(dialogs),
      previewer_(previewer),
      look_(look),
      titleSearch_(makeField(this, 300)),
      secondSearch_(makeField(this, 25)),
      barcode_(makeField(this, 40)),
      grid_(new ui::DatasetGrid(this)),
      choose_(new QPushButton(QStringLiteral("Választ  /  Visszavon"), this)),
      chosenTitle_(makeField(this, 300, true)),
      chosenAuthor_(makeField(this, 150, true)),
      chosenIsbn_(makeField(this, 25, true)),
      number_(makeField(this, 25, look.numberReadOnly)),
      condition_(makeField(this, 200)),
      time_(makeField(this, 30)),
      notes_(makeNotes(this)),
      firstCount_(new ui::RecordCountDisplay(look.firstCount, this)),
      secondCount_(new ui::RecordCountDisplay(look.secondCount, this)),
      fields_(new QGridLayout) {
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* strip = new ui::WindowStrip(this);
    ui::addStoreAndClear(
        *strip, this, [this] { store(); }, [this] { clearInput(); });
    ui::onCommand(addRefreshButton(strip, QStringLiteral("Frissítés|Könyv adatok frissítése !")),
                  &QToolButton::clicked, this, [this] { refresh(); });
    strip->addSpacing(12);
    strip->addWidget(firstCount_);
    strip->addWidget(secondCount_);
    ui::addFinish(*strip, *this);
    layout->addWidget(strip);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    auto* searchRow = new QGridLayout;
    addCaptioned(searchRow, 0, 0, QStringLiteral("Cím"), titleSearch_);
    addCaptioned(searchRow, 0, 1, look.secondCaption, secondSearch_);
    addCaptioned(searchRow, 0, 2, QStringLiteral("Vonalkód"), barcode_);
    searchRow->setColumnStretch(0, 3);
    searchRow->setColumnStretch(1, 1);
    searchRow->setColumnStretch(2, 1);
    barcode_->setObjectName(QStringLiteral("barcode"));
    barcode_->setProperty(ui::kOwnsEnterProperty, true);
    ui::setHint(barcode_, look.barcodeHint);
    body->addLayout(searchRow);

    grid_->setFocusPolicy(Qt::ClickFocus);  // not reached by Tab
    body->addWidget(grid_, 1);

    ui::setHint(choose_, look.chooseHint);
    choose_->setAutoDefault(false);
    ui::onCommand(choose_, &QPushButton::clicked, this, [this] { choose(); });
    body->addWidget(choose_);

    body->addLayout(fields_);
    layout->addLayout(body, 1);

    connect(titleSearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { search(look_.titleColumn, text); });
    connect(secondSearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { search(look_.secondColumn, text); });
    // The scanner's Enter: the field's own Enter handling would move the focus on, so the code
    // is taken here and the field emptied for the next scan.
    connect(barcode_, &QLineEdit::returnPressed, this, [this] {
        const QString code = barcode_->text();
        barcode_->clear();
        ui::runCommand([&] { scanned(code); });
    });
}

DeskWindow::~DeskWindow() = default;

void DeskWindow::finishDesk(std::initializer_list<QWidget*> order) {
    for (int c = 0; c < 4; ++c) fields_->setColumnStretch(c, 1);
    // The desk's own fields were made after the shared ones: Tab follows the fields as they
    // stand instead.
    QWidget* previous = nullptr;
    // Links neighbours in pairs: {a, b, c} gives a to b and b to c, while an empty or single-entry
    // list links nothing. setTabOrder() needs both widgets in the same window, so they must have
    // their parent by now.
    for (QWidget* w : order) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    grid_->setEditable(false);
    ui::EnterMovesFocus::install(this);
}

std::vector<db::TableDataset*> DeskWindow::restoredDatasets() const {
    std::vector<db::TableDataset*> out;
    for (auto member : look_.restored) out.push_back(&(dm_.*member));
    out.push_back(&dataset());
    return out;
}

void DeskWindow::showEvent(QShowEvent* event) {
    opening();
    ui::ModalWindow::showEvent(event);
    // A second show event without a hide between must not save again: the narrowed filter would
    // then be taken for the one to restore. For the same reason the desk's filter is set after the
    // loop.
    if (!saved_) {
        saved_ = std::make_unique<SavedFilters>();
        for (db::TableDataset* d : restoredDatasets())
            saved_->states.emplace_back(d, d->filterState());
        dataset().restoreFilterState({look_.filter, true});
    }
    updateCounters();
    dm_.tbl_Konyv.first();
    emptyFields();
    titleSearch_->setFocus(Qt::OtherFocusReason);
}

void DeskWindow::hideEvent(QHideEvent* event) {
    if (saved_) {
        // Taken out of saved_ before anything runs, so a further hide event finds nothing to do
        // and the next showing saves afresh. Edits end before the filters change under the held
        // rows.
        const SavedFilters saved = *saved_;
        saved_.reset();
        ui::runCommand([&] {
            releaseHeld();
            closing();
            for (const auto& [d, state] : saved.states) d->restoreFilterState(state);
        });
    }
    ui::ModalWindow::hideEvent(event);
}

void DeskWindow::releaseHeld() {
    for (db::TableDataset* d : restoredDatasets())
        if (d->isEditing()) d->cancel();
}

void DeskWindow::emptyFields() {
    // With signals on, clearing a non-empty field would run search() with an empty text, which may
    // switch the index and moves to the first row.
    for (QLineEdit* f : {titleSearch_, secondSearch_}) {
        const QSignalBlocker block(f);
        f->clear();
    }
    clearChosen();
    number_->clear();
    clearBorrower();
    notes_->clear();
    time_->setText(dateTimeText(now()));
}

// The empty title field is also what choose() reads as nothing chosen. number_ stays out, because
// a release keeps the borrower.
void DeskWindow::clearChosen() {
    for (QLineEdit* f : {chosenTitle_, chosenAuthor_, chosenIsbn_, condition_}) f->clear();
}

void DeskWindow::search(const QString& column, const QString& text) {
    ui::runCommand([&] {
        db::TableDataset& rows = dataset();
        // The prefix search goes by this column, so the dataset is ordered by it first; the test
        // spares a new ordering at every keystroke in the same field.
        if (rows.indexFieldNames() != column) rows.setIndexFieldNames(column);
        // An emptied search field goes back to the first row, as every search field does.
        if (text.isEmpty())
            rows.first();
        else
            locatePrefix(dialogs_, rows, column, text);
    });
}

void DeskWindow::clearInput() {
    updateCounters();
    emptyFields();
    releaseHeld();
    dm_.tbl_Konyv.first();
}

void DeskWindow::choose() {
    db::TableDataset& rows = dataset();
    rows.refresh();
    // The button is a toggle and the title field its state: text there means a row was chosen, so
    // this press releases it.
    if (!chosenTitle_->text().trimmed().isEmpty()) {
        // Releasing keeps the borrower and the notes.
        clearChosen();
        // Not releaseHeld(): that would also end edits in the restored datasets, which a release
        // here leaves as they are.
        if (rows.isEditing()) rows.cancel();
        return;
    }
    chooseCurrent();
}

void DeskWindow::chooseCurrent() {
    db::TableDataset& rows = dataset();
    // Editing an empty dataset would insert a row: an empty grid chooses nothing.
    if (rows.isEmpty() || !rows.edit() || !rows.isEditing()) {
        dialogs_.attention(look_.notChoosable);
        return;
    }
    showChosen();
}

}  // namespace polcaro::lending
