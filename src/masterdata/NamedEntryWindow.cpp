/*
 * Runs the windows that add, change and rename the records of a name-keyed table. The base window
 * lays out the form and the photo commands and holds the shared steps: name check, write and post,
 * commit, and the retry loop. Adding and renaming look the name up in the dataset first, then
 * check it again under a claim on the name and inside a transaction; changing a record does
 * neither. The modify window keeps the opened record's position and values from its last reset or
 * rename, and finds the record again by them.
 */
#include "masterdata/NamedEntryWindow.h"

#include "common/Dialogs.h"
#include "common/Images.h"
#include "common/Latin2.h"
#include "database/DataModule.h"
#include "database/NameClaim.h"
#include "masterdata/ListSearch.h"
#include "ui/EnterMovesFocus.h"
#include "ui/GuardedCommand.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::masterdata {

// The description is kept by reference and its member pointer picks the dataset out of the data
// module, so both must outlive the window.
NamedEntryWindow::NamedEntryWindow(const NamedEntity& entity, const QString& caption,
                                   db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent),
      dataModule_(dataModule),
      dialogs_(dialogs),
      entity_(entity),
      table_(dataModule.*entity.table),
      strip_(new ui::WindowStrip(this)),
      count_(new ui::RecordCountDisplay(this)),
      form_(new EntryForm(entity.fields, this)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    QPushButton* storeButton =
        strip_->addButton(QStringLiteral("Tárol"), QStringLiteral("Megadott adatok tárolása !"));
    ui::onCommand(storeButton, &QPushButton::clicked, this, [this] { store(); });
    focusFirstFieldAfter(storeButton);
    QPushButton* clearButton =
        strip_->addButton(QStringLiteral("Elvet"), QStringLiteral("Megadott adatok elvetése !"));
    ui::onCommand(clearButton, &QPushButton::clicked, this, [this] { clearInput(); });
    focusFirstFieldAfter(clearButton);
    strip_->addSpacing(20);
    strip_->addWidget(count_);
    strip_->addStretch();
    ui::onCommand(strip_->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    body->addWidget(form_);
    layout->addLayout(body);
    // A member without a photo among its fields has no picture box, and then no photo commands are
    // added.
    if (ui::PhotoBox* photo = form_->photoBox()) {
        ui::onCommand(photo->addCommand(QStringLiteral("Felvétel"),
                                        QStringLiteral("Fotó felvétele fájlból !")),
                      &QAction::triggered, this, [this] { loadPhoto(); });
        ui::onCommand(photo->addCommand(QStringLiteral("Törlés"), QStringLiteral("Fotó törlése !")),
                      &QAction::triggered, this, [this] { clearPhoto(); });
    }
    ui::EnterMovesFocus::install(this);
}

// clearInput() is virtual, so a modify window loads its record here; called from the base
// constructor it would reach only the base version.
void NamedEntryWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // Filling the fields reads the data inside Qt's event code: a failure is reported.
    ui::runCommand([this] { clearInput(); });
    if (QWidget* first = firstField()) first->setFocus(Qt::OtherFocusReason);
}

QWidget* NamedEntryWindow::firstField() const {
    return form_->firstEditable();
}

void NamedEntryWindow::clearInput() {
    showCount();
    form_->clear();
}

void NamedEntryWindow::showCount() {
    count_->setCount(table_.recordCount());
}

QString NamedEntryWindow::nameText() const {
    return form_->text(entity_.nameColumn);
}

// Only the test for emptiness trims the name; the look-up gets it as typed. The message takes its
// label from the first field, so the name must stay first in the member's fields.
bool NamedEntryWindow::checkNameGiven() {
    if (nameText().trimmed().isEmpty()) {
        dialogs_.attention(entity_.nameRequired);
        return false;
    }
    // Refused before any question (the card of a person) or look-up, as the store would.
    if (const auto bad = firstUnstorable(nameText())) {
        dialogs_.error(unstorableCharacterMessage(entity_.fields.front().label, *bad));
        return false;
    }
    return true;
}

// Needs a row already appended or in edit state. Fields and extra columns go out in one post, and
// a row that fails while being written is cancelled before the exception travels on.
bool NamedEntryWindow::writeAndPost(bool newRow) {
    try {
        form_->writeTo(table_, newRow);
        writeExtraColumns(table_);
    } catch (...) {
        table_.cancel();
        throw;
    }
    if (table_.post()) return true;
    table_.cancel();
    return false;
}

void NamedEntryWindow::loadPhoto() {
    ui::PhotoBox* photo = form_->photoBox();
    if (!photo) return;
    const QString path = dialogs_.openFileName(
        QStringLiteral("Kép kiválasztása:"),
        {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")});
    if (path.isEmpty()) return;
    // The file is read as a JPEG picture, whatever its name says.
    const QImage picture = readImageFile(path, "jpeg");
    if (picture.isNull()) {
        dialogs_.error(QStringLiteral("A kiválasztott fájl nem olvasható be JPEG képként !"));
        return;
    }
    const QImage scaled = scaledPhoto(picture, kPhotoSide);
    // A 1000 by 500 picture is over the 257 limit, so its size changes and stretching goes on. A
    // picture that comes back in its own size turns stretching off again, whatever the previous
    // picture had set.
    photo->setStretched(scaled.size() != picture.size());
    photo->setPicture(scaled);
}

void NamedEntryWindow::clearPhoto() {
    if (ui::PhotoBox* photo = form_->photoBox()) photo->clear(true);
}

// A failed commit undid a store the dataset already shows: the rows are read again.
void NamedEntryWindow::commitOrReread(db::Transaction& transaction) {
    try {
        transaction.commit();
    } catch (...) {
        table().refresh();
        // Inside runStore() a DbError passed on from here leads to the retry question, and a new
        // attempt then works on the rows just read.
        throw;
    }
}

// Only a DbError leads to the question. An attempt that answers false, for a taken name or a post
// given up, ends the loop at once, and other exceptions pass through.
bool NamedEntryWindow::runStore(const std::function<bool()>& attempt) {
    for (;;) {
        try {
            return attempt();
        } catch (const db::DbError& e) {
            db::DatasetHandler* handler = table().handler();
            if (!handler ||
                handler->onError(table(), db::FailedOperation::Post, e) != db::ErrorAnswer::Retry)
                return false;
        }
    }
}

// --- New record ------------------------------------------------------------------------------

NamedNewWindow::NamedNewWindow(const NamedEntity& entity, db::TDataModule1& dataModule,
                               Dialogs& dialogs, QWidget* parent)
    : NamedEntryWindow(entity, entity.newCaption, dataModule, dialogs, parent) {}

bool NamedNewWindow::store() {
    if (!checkNameGiven()) return false;
    // This look-up takes no lock, so it only spares the user the further steps when the duplicate
    // is already among the rows; the claim below decides.
    if (table().keyRow(nameText()) >= 0) {
        dialogs_.attention(entity().nameTakenNew);
        return false;
    }
    // Runs outside runStore(), so a question asked by the hook is not repeated on Retry and does
    // not hold the name's lock while the user thinks.
    if (!checkBeforeStore()) return false;
    // Checked again on the server, under the name's lock, inside the store's transaction: a
    // record stored meanwhile on another workstation is found there.
    const bool stored = runStore([this] {
        // The claim is declared before the transaction, so on every way out the transaction object
        // is destroyed first and the name stays claimed until then. Both are local to the attempt,
        // so Retry starts with new ones.
        db::NameClaim claim(table().connection(), table().tableName(), nameText());
        db::Transaction transaction(table().connection());
        if (claim.taken(entity().nameColumn)) {
            dialogs_.attention(entity().nameTakenNew);
            return false;
        }
        if (!table().append() || !writeAndPost(true)) return false;
        commitOrReread(transaction);
        return true;
    });
    if (!stored) return false;
    // Reached only after the commit: a refused or failed store leaves the typed data in the
    // fields.
    clearInput();
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    return true;
}

// --- Modify and rename -----------------------------------------------------------------------

NamedModifyWindow::NamedModifyWindow(const NamedEntity& entity, db::TDataModule1& dataModule,
                                     Dialogs& dialogs, QWidget* parent)
    : NamedEntryWindow(entity, entity.modifyCaption, dataModule, dialogs, parent),
      renameButton_(strip().insertButton(2, QStringLiteral("N"), entity.renameHint, true)) {
    form().setReadOnly(entity.nameColumn, true);
    ui::onCommand(renameButton_, &QPushButton::clicked, this, [this] { rename(); });
}

// Whatever row is current in the table at this moment becomes the opened record. It is remembered
// before the form is filled, so a picture that cannot be shown does not keep the record from being
// stored or renamed.
void NamedModifyWindow::clearInput() {
    NamedEntryWindow::clearInput();
    rememberedName_ = table().field(entity().nameColumn).asString();
    rememberOpenedRow();
    if (!form().fillFrom(table()))
        dialogs_.error(
            QStringLiteral("A kép nem jeleníthető meg: ismeretlen vagy hibás képformátum !"));
}

void NamedModifyWindow::rememberOpenedRow() {
    openedRow_ = table().currentRow();
    openedValues_ = rowValues(openedRow_);
}

// A row outside the table gives an empty list, which goToOpenedRow() takes as no record opened.
QVariantList NamedModifyWindow::rowValues(int row) const {
    QVariantList values;
    if (row < 0 || row >= table().recordCount()) return values;
    for (const db::FieldInfo& f : table().fields()) values << table().valueAt(row, f.name);
    return values;
}

bool NamedModifyWindow::goToOpenedRow(const QString& notFound) {
    int row = -1;
    try {
        // Without this test an empty snapshot would equal the empty list of a row out of range,
        // and a missing record would count as found.
        if (!openedValues_.isEmpty()) {
            // Where the window left it, unless the rows were re-read meanwhile and it moved.
            if (rowValues(openedRow_) == openedValues_) {
                row = openedRow_;
            } else {
                // If the record was at row 4 and a re-read put another above it, row 4 no longer
                // matches and the search finds it at row 5. Of rows equal in every value the first
                // is taken.
                for (int i = 0; i < table().recordCount() && row < 0; ++i)
                    if (rowValues(i) == openedValues_) row = i;
            }
        }
        if (row >= 0 && row != table().currentRow() && !table().setCurrentRow(row)) return false;
    } catch (const db::DbError&) {
        // The search result is dropped, so the user reads this message and then the `notFound`
        // one.
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
        row = -1;
    }
    if (row < 0) {
        dialogs_.attention(notFound);
        return false;
    }
    return true;
}

bool NamedModifyWindow::store() {
    if (!checkNameGiven()) return false;
    // Comes before the hook and the edit, so both work with the opened record as the current row.
    if (!goToOpenedRow(entity().storedNotFound)) return false;
    if (!checkBeforeStore()) return false;
    if (!table().edit() || !writeAndPost(false)) return false;
    showCount();
    // The fields are emptied directly, since clearInput() would load the record again just before
    // the window closes.
    form().clear();
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    closeWindow();
    return true;
}

namespace {

// Names compare as the database's collation compares them: letter case exact, trailing blanks
// ignored.
QString withoutTrailingBlanks(QString name) {
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    // Only blanks at the end are dropped: "Kiadó  " equals "Kiadó", while " Kiadó" stays a
    // different name.
    return name;
}

}  // namespace

bool NamedModifyWindow::rename() {
    // A dismissed prompt becomes an empty name and gets the same message as a blank one.
    const QString newName =
        dialogs_
            .prompt(QStringLiteral("Név módosítás:"), QStringLiteral("Módosítás erre a névre:"), {})
            .value_or(QString());
    if (newName.trimmed().isEmpty()) {
        dialogs_.attention(QStringLiteral("A név megadása kötelező !"));
        return false;
    }
    if (const auto bad = firstUnstorable(newName)) {
        dialogs_.error(unstorableCharacterMessage(entity().fields.front().label, *bad));
        return false;
    }
    // Tested before the look-up, which could find the opened record itself and report its own name
    // as taken.
    if (withoutTrailingBlanks(newName) == withoutTrailingBlanks(rememberedName_)) {
        dialogs_.attention(QStringLiteral("Az új név nem tér el az eredetitől !"));
        return false;
    }
    if (table().keyRow(newName) >= 0) {
        dialogs_.attention(entity().nameTakenRename);
        return false;
    }
    const bool renamed = runStore([&] {
        db::NameClaim claim(table().connection(), table().tableName(), newName);
        db::Transaction transaction(table().connection());
        if (claim.taken(entity().nameColumn)) {
            dialogs_.attention(entity().nameTakenRename);
            return false;
        }
        // The record is looked for again in each attempt, because a failed commit re-reads the
        // rows and may move it.
        if (!goToOpenedRow(QStringLiteral("Nem található az eredeti rekord !")) || !table().edit())
            return false;
        // Only the name is written; changes typed into the other fields stay in the form until
        // "Tárol".
        table().field(entity().nameColumn).setString(newName);
        if (!table().post()) {
            table().cancel();
            return false;
        }
        commitOrReread(transaction);
        return true;
    });
    if (!renamed) return false;
    dialogs_.attention(QStringLiteral("Név módosítás megtörtént !"));
    form().setText(entity().nameColumn, newName);
    // The name and the snapshot must both follow the rename, or the next "Tárol" would search for
    // the old values and refuse the record as not found.
    rememberedName_ = newName;
    // The stored row stays current; it is the opened record from now on.
    rememberOpenedRow();
    return true;
}

}  // namespace polcaro::masterdata
