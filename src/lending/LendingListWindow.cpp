/*
 * Shows the rows of tbl_Kolcsonzes in a read-only grid and runs the commands on them: lending,
 * taking back, cancelling, searching and switching views. The table belongs to the data module, so
 * showEvent() saves its filter before setView() puts in the window's own, and hideEvent() puts the
 * saved one back. The commands check their conditions first and return false with nothing changed
 * when one fails. Steps that change the rows of the view end in updateCounter().
 */
#include "lending/LendingListWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/LendingOperations.h"
#include "lending/LendingSupport.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::lending {

namespace {

const QString kNoLending = QStringLiteral("Nincs tárolt kölcsönzés adatrekord !");
const QString kNoBook = QStringLiteral("Nincs tárolt könyv adatrekord !");
const QString kNormalShown =
    QStringLiteral("Nem sztornózott és nem selejtezett kölcsönzések megjelenítve !");

// A null flag gives an empty cell, so it can be told apart from a stored "Nem".
QString yesNo(const QVariant& value) {
    if (value.isNull()) return {};
    return value.toBool() ? QStringLiteral("Igen") : QStringLiteral("Nem");
}

}  // namespace

struct TForm26::SavedFilter {
    db::Dataset::FilterState lendings;
};

// Each view fixes both flags, so a row that is both cancelled and discarded appears in none of
// them. The empty text at the end is reached just for a value outside the enum.
QString TForm26::filterOf(View view) {
    switch (view) {
        case View::Normal:
            return QStringLiteral("STORNVA = False and SELEJTEZVE = False");
        case View::Cancelled:
            return QStringLiteral("STORNVA = True and SELEJTEZVE = False");
        case View::Discarded:
            return QStringLiteral("STORNVA = False and SELEJTEZVE = True");
    }
    return {};
}

// The data module, the dialogs and the two windows are kept as references and must outlive this
// window. The widgets get this window as their parent, so Qt deletes them with it.
TForm26::TForm26(db::TDataModule1& dataModule, Dialogs& dialogs, ui::ModalWindow& lendingWindow,
                 ui::ModalWindow& returnWindow, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dataModule),
      dialogs_(dialogs),
      lendingWindow_(lendingWindow),
      returnWindow_(returnWindow),
      navigator_(
          new ui::RecordNavigator(dm_.tbl_Kolcsonzes, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setObjectName(QStringLiteral("TForm26"));
    setWindowTitle(QStringLiteral("Kölcsönzés adatok:"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    ui::onCommand(
        strip->addButton(QStringLiteral("Kölcsönzés"), QStringLiteral("Könyvek kölcsönzése !")),
        &QPushButton::clicked, this, [this] { lend(); });
    ui::onCommand(strip->addButton(QStringLiteral("Visszavétel"),
                                   QStringLiteral("Kölcsönzött könyvek visszavétele !")),
                  &QPushButton::clicked, this, [this] { takeBack(); });
    ui::onCommand(strip->addButton(QStringLiteral("Sztornózás"),
                                   QStringLiteral("Kölcsönzés sztornózása (esetleges lezárása) !")),
                  &QPushButton::clicked, this, [this] { cancelLending(); });
    strip->addSpacing(12);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    // Each text serves as hint and caption: "Keresés - Cím|Adatok ..." is cut at the bar to
    // "Keresés - Cím", then after " - " to "Cím". A text without " - " would leave its button
    // without a caption.
    const std::pair<Search, const char*> searches[] = {
        {Search::Title, "Keresés - Cím|Adatok keresése könyv címe alapján !"},
        {Search::Isbn, "Keresés - ISBN|Adatok keresése könyv ISBN száma alapján !"},
        {Search::TakeAway, "Keresés - Elvitel|Adatok keresése elvitel időpontja alapján !"},
        {Search::Return, "Keresés - Visszavét|Adatok keresése visszavét időpontja alapján !"}};
    for (const auto& [which, hint] : searches) {
        const QString h = QString::fromUtf8(hint);
        // The caption is the short hint without "Keresés - ".
        const QString caption = h.section(QLatin1Char('|'), 0, 0).section(QStringLiteral(" - "), 1);
        // The capture is written which = which because a structured binding cannot be captured by
        // its plain name before C++20.
        ui::onCommand(strip->addButton(caption, h), &QPushButton::clicked, this,
                      [this, which = which] { search(which); });
    }
    strip->addSpacing(12);
    ui::onCommand(strip->addButton(QStringLiteral("Sz"),
                                   QStringLiteral("Sztornózottak|Sztornózott kölcsönzések "
                                                  "megjelenítése !"),
                                   true),
                  &QPushButton::clicked, this, [this] { toggleCancelled(); });
    ui::onCommand(strip->addButton(QStringLiteral("S"),
                                   QStringLiteral("Selejtezettek|Selejtezett kölcsönzések "
                                                  "megjelenítése !"),
                                   true),
                  &QPushButton::clicked, this, [this] { toggleDiscarded(); });
    strip->addSpacing(12);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    grid_->setDataset(dm_.tbl_Kolcsonzes,
                      {{QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("Kölcsönzés időpontja"),
                        140, Qt::AlignHCenter},
                       dueDates_.column(),
                       {QStringLiteral("VISSZAH_DATIDOP"), QStringLiteral("Visszavét időpontja"),
                        140, Qt::AlignHCenter},
                       {QStringLiteral("KONYV_CIM"), QStringLiteral("Könyv címe"), 260},
                       {QStringLiteral("KONYV_ISBN"), QStringLiteral("Könyv - ISBN"), 110},
                       {QStringLiteral("KONYV_SZERZO"), QStringLiteral("Könyv - szerző"), 170},
                       {QStringLiteral("KINEK_TAGS_SZAM"), QStringLiteral("Kölcs. - Tagsági Száma"),
                        140, Qt::AlignHCenter},
                       {QStringLiteral("KINEK_NEV"), QStringLiteral("Kölcs. - Neve"), 170},
                       ui::GridColumn(QStringLiteral("STORNVA"), QStringLiteral("Sztornózva"), 75,
                                      Qt::AlignHCenter)
                           .withFormat(yesNo),
                       ui::GridColumn(QStringLiteral("SELEJTEZVE"), QStringLiteral("Selejtezve"),
                                      75, Qt::AlignHCenter)
                           .withFormat(yesNo)});
    grid_->setEditable(false);
    layout->addWidget(grid_, 1);
    resize(1340, 600);

    count_->follow(dm_, dm_.tbl_Kolcsonzes);
}

// Defined here, where SavedFilter is complete, because the unique_ptr to it cannot be destroyed
// from the header's forward declaration.
TForm26::~TForm26() = default;

// Compares the whole caption, so "S" does not find "Sz". The first match among all nested children
// wins, and without one the result is null.
QPushButton* TForm26::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TForm26::showEvent(QShowEvent* event) {
    dueDates_.readPeriod(dm_.UniConnection2);
    ui::ModalWindow::showEvent(event);
    // The filter is saved once until hideEvent() clears saved_. A show event that comes without a
    // hide in between would otherwise save the window's own view filter as the one to restore.
    // Each opening that saves also starts in the normal view, whatever view was last chosen.
    if (!saved_) {
        saved_ = std::make_unique<SavedFilter>();
        saved_->lendings = dm_.tbl_Kolcsonzes.filterState();
        setView(View::Normal);
    }
    updateCounter();
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
    grid_->setFocus(Qt::OtherFocusReason);
}

void TForm26::hideEvent(QHideEvent* event) {
    // An empty saved_ means the filter is already back, so a further hide event changes nothing.
    // The state is copied out and saved_ cleared before the table is touched; the next show then
    // saves afresh even if the restoring fails.
    if (saved_) {
        const db::Dataset::FilterState lendings = saved_->lendings;
        saved_.reset();
        ui::runCommand([&] {
            // An edit still open is given up before the filter is swapped, and its unposted
            // changes are lost.
            if (dm_.tbl_Kolcsonzes.isEditing()) dm_.tbl_Kolcsonzes.cancel();
            dm_.tbl_Kolcsonzes.restoreFilterState(lendings);
        });
    }
    ui::ModalWindow::hideEvent(event);
}

void TForm26::updateCounter() {
    count_->setCount(dm_.tbl_Kolcsonzes.recordCount());
}

// Replaces the table's filter as a whole, by the same call that hideEvent() uses to bring the
// saved one back. The count is taken afterwards because it depends on the new filter.
void TForm26::setView(View view) {
    view_ = view;
    dm_.tbl_Kolcsonzes.restoreFilterState({filterOf(view), true});
    updateCounter();
}

// The button of the view already shown leads back to the normal one. From the cancelled view, "S"
// goes straight to the discarded view, and a second "S" to the normal one.
void TForm26::toggle(View view, const QString& shown) {
    if (view_ != view) {
        setView(view);
        dialogs_.attention(shown);
    } else {
        setView(View::Normal);
        dialogs_.attention(kNormalShown);
    }
}

void TForm26::toggleCancelled() {
    toggle(View::Cancelled, QStringLiteral("Sztornózott kölcsönzések megjelenítve !"));
}

void TForm26::toggleDiscarded() {
    toggle(View::Discarded, QStringLiteral("Selejtezett kölcsönzések megjelenítve !"));
}

// The books are read again first, so that the check for an empty table also counts books added or
// removed elsewhere. True means that the lending window was opened, not that a book was lent.
bool TForm26::lend() {
    dm_.tbl_Konyv.refresh();
    if (dm_.tbl_Konyv.isEmpty()) {
        dialogs_.attention(kNoBook);
        return false;
    }
    lendingWindow_.showModal();
    // The lending window's stores changed the view's rows; its filter of the books is back.
    updateCounter();
    return true;
}

bool TForm26::takeBack() {
    if (dm_.tbl_Konyv.isEmpty()) {
        dialogs_.attention(kNoBook);
        return false;
    }
    // The table is judged under the current view's filter: an empty view stops the return even
    // when another view has lendings.
    if (dm_.tbl_Kolcsonzes.isEmpty()) {
        dialogs_.attention(kNoLending);
        return false;
    }
    returnWindow_.showModal();
    // The return window had its own filter on the lendings; this view is back now.
    updateCounter();
    return true;
}

bool TForm26::search(Search which) {
    // Indexed by the value of Search, so the rows must keep the order of that enum: TakeAway is 2
    // and picks ELVITEL_DATIDOP. A new search needs its row at the same position.
    static const std::pair<const char*, const char*> columns[] = {
        {"KONYV_CIM", "Keresendő cím:"},
        {"KONYV_ISBN", "Keresendő ISBN:"},
        {"ELVITEL_DATIDOP", "Keresendő időpont:"},
        {"VISSZAH_DATIDOP", "Keresendő időpont:"}};
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    if (lendings.state() == db::DatasetState::Edit) {
        dialogs_.attention(
            QStringLiteral("Az adatok szerkesztés alatt állnak (előbb fejezze be azt) !"));
        return false;
    }
    const auto& [column, prompt] = columns[int(which)];
    const std::optional<QString> answer =
        dialogs_.prompt(QStringLiteral("Keresés:"), QString::fromUtf8(prompt), {});
    // A missing answer and an empty one both end the search without a message; an empty beginning
    // would fit every row.
    if (!answer || answer->isEmpty()) return false;
    return locatePrefix(dialogs_, lendings, QLatin1String(column), *answer);
}

// Works on the current row of the table. A row of the cancelled view stops at the first flag check
// and one of the discarded view at the second, so just a row with neither flag gets as far as the
// question.
bool TForm26::cancelLending() {
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    if (lendings.isEmpty()) {
        dialogs_.attention(kNoLending);
        return false;
    }
    if (lendings.field(QStringLiteral("STORNVA")).asBoolean()) {
        dialogs_.attention(QStringLiteral("A kölcsönzés már sztornózva lett korábban !"));
        return false;
    }
    if (lendings.field(QStringLiteral("SELEJTEZVE")).asBoolean()) {
        dialogs_.attention(QStringLiteral("A kölcsönzés már selejtezve lett korábban !"));
        return false;
    }
    if (!dialogs_.ask(
            QStringLiteral("Biztosan sztornózható a kölcsönzés (") +
            lendings.field(QStringLiteral("ELVITEL_DATIDOP")).asString() + QStringLiteral("  -  ") +
            lendings.field(QStringLiteral("KONYV_CIM")).asString() + QStringLiteral(") ?")))
        return false;
    // A lock on the book is answered as the book's edit question; one on the lending by the
    // lending's own handler inside the operation.
    Cancellation operation(lendings);
    // Every attempt calls run() anew, which clears the refusal, opens its own transaction and
    // locks the book again. STORNVA and the book's lent flag are therefore stored together or not
    // at all, also after a retry.
    const bool cancelled =
        runWithRetry(dm_.tbl_Konyv, db::FailedOperation::Edit, [&] { return operation.run(); });
    if (!cancelled) {
        // A refusal is set when several book rows hold the title and the lent one cannot be told.
        // When the edit or the store was given up it stays empty, and the command ends without a
        // further message.
        if (!operation.refusal().isEmpty()) dialogs_.attention(operation.refusal());
        return false;
    }
    // A row cancelled from the normal view no longer fits its STORNVA = False, so the count is
    // taken again.
    updateCounter();
    dialogs_.attention(QStringLiteral("A kölcsönzés sztornózása megtörtént !"));
    return true;
}

}  // namespace polcaro::lending
