/*
 * Edits five settings of the local store in one modal window. The key list, the captions and the
 * line edits run in parallel, so one index stands for the same setting in all three. Showing the
 * window reloads the stored values, and storing writes the fields back one key at a time in the
 * same order.
 */
#include "masterdata/CompanyDataWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "ui/EnterMovesFocus.h"
#include "ui/EntryStrip.h"
#include "ui/GuardedCommand.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace polcaro::masterdata {

// The order ties a key to its field: keys()[i] is read into and written from fields_[i]. A new key
// needs a caption at the same place and a larger fields_ array.
const QStringList& TForm66::keys() {
    static const QStringList k{QStringLiteral("CEG_NEV"), QStringLiteral("CEG_CIMA"),
                               QStringLiteral("CEG_CIMB"), QStringLiteral("CEG_CIMC"),
                               QStringLiteral("CEG_KIALLH")};
    return k;
}

TForm66::TForm66(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent), dataModule_(dataModule), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TForm66"));
    setWindowTitle(QStringLiteral("Cég adatok (kölcsönzésnél nyomtatandó) karbantartása::"));
    QFormLayout* form = ui::addSettingsColumn(
        *this, [this] { store(); }, [this] { clearInput(); });
    const QString labels[] = {QStringLiteral("Név"), QStringLiteral("Cím - A"),
                              QStringLiteral("Cím - B"), QStringLiteral("Cím - C"),
                              QStringLiteral("Kiállítás helye")};
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setMaxLength(300);
        fields_[i]->setMinimumWidth(480);
        form->addRow(labels[i], fields_[i]);
    }
    ui::EnterMovesFocus::install(this);
}

// Null for a key that is not in keys(), so a caller with a free-form key has to test the result.
QLineEdit* TForm66::field(const QString& key) const {
    const qsizetype i = keys().indexOf(key);
    return i >= 0 ? fields_[size_t(i)] : nullptr;
}

void TForm66::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    ui::runCommand([this] { clearInput(); });
    fields_[0]->setFocus(Qt::OtherFocusReason);
}

// All fields are emptied before the first read, so a missing key or a failed read shows an empty
// field and not the text typed before. The try block stands inside the loop: a failure costs one
// field and one message, and the remaining keys are still read.
void TForm66::clearInput() {
    for (QLineEdit* f : fields_) f->clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        try {
            if (const auto value = dataModule_.tbl_Config.readValue(keys()[qsizetype(i)]))
                fields_[i]->setText(*value);
        } catch (const db::DbError&) {
            dialogs_.attention(QStringLiteral("Hiba történt !!!"));
        }
    }
}

bool TForm66::store() {
    // Fields are written from first to last, and an empty one is written as empty text. If the
    // third write is given up, the first two have already been passed to the store and the last
    // two are not tried.
    for (size_t i = 0; i < fields_.size(); ++i) {
        // A write given up at the retry question ends the store without the success message.
        if (!dataModule_.tbl_Config.writeValue(keys()[qsizetype(i)], fields_[i]->text()))
            return false;
    }
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    return true;
}

}  // namespace polcaro::masterdata
