#include "books/NewBookWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"

#include <QLineEdit>

namespace polcaro::books {

TForm24::TForm24(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : BookEntryWindow(QStringLiteral("Könyv adatok felvétele:"), dataModule, dialogs, parent) {
    // The count follows the book table while the window shows (another window's store, a
    // refresh).
    countDisplay().follow(dataModule, dataModule.tbl_Konyv);
}

void TForm24::showEvent(QShowEvent* event) {
    BookEntryWindow::showEvent(event);
    showLentFlag();
    discard();
    form().lineEdit(QStringLiteral("CIM"))->setFocus(Qt::OtherFocusReason);
}

void TForm24::discard() {
    showCount();
    form().clear();
}

bool TForm24::store() {
    const BookInput input = form().input();
    const std::optional<BookValues> values = checkedValues(input, EmptyNumbers::StoreNull);
    if (!values) return false;
    bool taken = false;
    try {
        taken = dm_.tbl_Konyv.keyRow(input.title()) >= 0;
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    if (taken) {
        dialogs_.attention(
            QStringLiteral("A megadott címmel már van felvéve könyv a rendszerbe !"));
        return false;
    }
    QString message;
    const std::optional<QStringList> titles = bookTitles(input.title(), input.copies, &message);
    if (!titles) {
        dialogs_.attention(message);
        return false;
    }
    // Checked again on the server, under the title's lock, inside the store: a book stored
    // meanwhile on another workstation is found there.
    const NewBookResult stored =
        store_.storeNewBook(input.title(), *titles, *values, form().photoBox()->bytes());
    if (stored == NewBookResult::TitleTaken) {
        dialogs_.attention(
            QStringLiteral("A megadott címmel már van felvéve könyv a rendszerbe !"));
        return false;
    }
    if (stored != NewBookResult::Stored) return false;
    addListValues(input);
    discard();
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    return true;
}

}  // namespace polcaro::books
