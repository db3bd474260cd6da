/*
 * Edits the current row of `tbl_Konyv` in the shared book entry form. Showing the window loads the
 * row into the form and remembers its title and row identity; storing and retitling both pass that
 * pair on to name the book they change. Storing checks the input, writes it, then empties the
 * picture and description and closes the window. Retitling writes at once and leaves the window
 * open, so it must renew the remembered title.
 */
#include "books/ModifyBookWindow.h"

#include "books/BookFields.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "ui/GuardedCommand.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace polcaro::books {

TForm25::TForm25(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : BookEntryWindow(QStringLiteral("Könyv adatok módosítása:"), dataModule, dialogs, parent),
      // After "Tárol", "Elvet" and the remote lookup.
      retitleButton_(strip().insertButton(
          3, QStringLiteral("C"), QStringLiteral("Cím módosítása|Cím módosítása !"), true)) {
    form().lineEdit(QStringLiteral("CIM"))->setReadOnly(true);
    ui::onCommand(retitleButton_, &QPushButton::clicked, this, [this] { retitle(); });
}

// load() runs on every showing, so a window shown again takes up the row that is current by then.
void TForm25::showEvent(QShowEvent* event) {
    BookEntryWindow::showEvent(event);
    showLentFlag();
    load();
    firstField()->setFocus(Qt::OtherFocusReason);
}

QWidget* TForm25::firstField() const {
    return form().lineEdit(QStringLiteral("TIP"));
}

void TForm25::clearInput() {
    load();
}

void TForm25::load() {
    showCount();
    form().clear();
    db::TableDataset& t = dm_.tbl_Konyv;
    // With the table closed or no current row, the form stays cleared.
    if (!t.isOpen() || t.currentRow() < 0) return;
    for (const BookField& f : bookFields()) {
        const db::Field field = t.field(f.column);
        // Whole numbers and money go through their own formatters; the other kinds are shown as
        // the stored string.
        switch (f.value) {
            case BookValue::Text:
            case BookValue::Volumes:
                form().setText(f.column, field.asString());
                break;
            case BookValue::Whole:
                form().setText(f.column, wholeNumberText(field.value()));
                break;
            case BookValue::Money:
                form().setText(f.column, moneyText(field.value()));
                break;
        }
    }
    form().description()->setPlainText(
        boxDescription(t.field(QStringLiteral("LEIRAS")).asString()));
    QString error;
    // A picture that cannot be decoded only brings a message; the rest of the book is still loaded
    // and can be edited.
    if (!form().photoBox()->setStoredBytes(t.field(QStringLiteral("FOTO")).asBytes(), &error))
        dialogs_.error(
            QStringLiteral("A kép nem jeleníthető meg: ismeretlen vagy hibás képformátum !"));
    if (!form().photoBox()->isEmpty()) form().showPictureSize();
    currentTitle_ = t.field(QStringLiteral("CIM")).asString();
    openedId_ = t.currentRowId();
}

bool TForm25::store() {
    const BookInput input = form().input();
    const std::optional<BookValues> values = checkedValues(input, EmptyNumbers::KeepStored);
    if (!values) return false;
    ui::PhotoBox* photo = form().photoBox();
    // No value stands for an untouched photo, which keeps it distinct from a changed photo whose
    // bytes are empty.
    const std::optional<QByteArray> changedPhoto =
        photo->isModified() ? std::optional<QByteArray>(photo->bytes()) : std::nullopt;
    const BookOutcome stored =
        store_.storeOpened({openedId_, currentTitle_}, *values, changedPhoto);
    // The message is shown whether or not the store succeeded; only `done` decides if the window
    // goes on to close.
    if (!stored.message.isEmpty()) dialogs_.attention(stored.message);
    if (!stored.done) return false;
    // Runs only after a successful store, so rejected input adds nothing to the lists.
    addListValues(input);
    showCount();
    form().description()->clear();
    photo->clear();
    form().clearPictureInfo();
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    closeWindow();
    return true;
}

bool TForm25::retitle() {
    // Cancelling the prompt yields the current title, so the call below still runs, with the old
    // title as the new one.
    const QString answer = dialogs_
                               .prompt(QStringLiteral("Cím módosítás:"),
                                       QStringLiteral("Módosítás erre a címre:"), currentTitle_)
                               .value_or(currentTitle_);
    const BookOutcome outcome = store_.retitle({openedId_, currentTitle_}, answer);
    if (!outcome.message.isEmpty()) dialogs_.attention(outcome.message);
    if (!outcome.done) return false;
    // The form and the remembered title change together, and only after success. A later "Tárol"
    // names the book by `currentTitle_`, so a stale title there would no longer match the stored
    // row.
    form().setText(QStringLiteral("CIM"), answer);
    currentTitle_ = answer;
    return true;
}

}  // namespace polcaro::books
