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
    clearInput();
    firstField()->setFocus(Qt::OtherFocusReason);
}

QWidget* TForm24::firstField() const {
    return form().lineEdit(QStringLiteral("CIM"));
}

void TForm24::clearInput() {
    showCount();
    form().clear();
}

bool TForm24::store() {
    NewBookOutcome outcome;
    for (;;) {
        try {
            outcome = store_.storeNewBook(form().input(), form().photoBox()->bytes());
            break;
        } catch (const db::DbError& e) {
            // A failure outside the dataset's own store (the title's lock, the server's check,
            // the commit, a lost connection) is said as a failed store is; Retry runs it again.
            db::DatasetHandler* handler = dm_.tbl_Konyv.handler();
            if (!handler || handler->onError(dm_.tbl_Konyv, db::FailedOperation::Post, e) !=
                                db::ErrorAnswer::Retry)
                return false;
        }
    }
    if (!outcome.done) {
        if (!outcome.message.isEmpty()) dialogs_.attention(outcome.message);
        return false;
    }
    addListValues(outcome.addedListValues);
    clearInput();
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    return true;
}

}  // namespace polcaro::books
