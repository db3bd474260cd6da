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
    firstField()->setFocus(Qt::OtherFocusReason);
}

QWidget* TForm24::firstField() const {
    return form().lineEdit(QStringLiteral("CIM"));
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
    if (!store_.insertBooks(*titles, *values, form().photoBox()->bytes())) return false;
    addListValues(input);
    discard();
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    return true;
}

}  // namespace polcaro::books
