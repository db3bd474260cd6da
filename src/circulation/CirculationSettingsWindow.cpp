/*
 * Moves the shared circulation settings between the database and the input fields. clearInput()
 * fills the fields from the stored settings, both when the window is shown and when the user
 * discards changes. store() goes the other way: it builds a fresh settings value from the fields,
 * checks it and writes it as a whole, so a refused input leaves the stored settings as they were.
 * A loan limit of 0 in the field stands for a limit that is not set in the settings value, and
 * both directions keep to that.
 */
#include "circulation/CirculationSettingsWindow.h"

#include "circulation/LabelSheet.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/Circulation.h"
#include "ui/EnterMovesFocus.h"
#include "ui/EntryStrip.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace polcaro::circulation {

CirculationSettingsWindow::CirculationSettingsWindow(db::TDataModule1& dm, Dialogs& dialogs,
                                                     QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dm),
      dialogs_(dialogs),
      days_(new QSpinBox(this)),
      limit_(new QSpinBox(this)),
      texts_{new QPlainTextEdit(this), new QPlainTextEdit(this), new QPlainTextEdit(this)},
      layout_(new QComboBox(this)) {
    setObjectName(QStringLiteral("CirculationSettingsWindow"));
    setWindowTitle(QStringLiteral("Kölcsönzési beállítások:"));
    QFormLayout* form = ui::addSettingsColumn(
        *this, [this] { store(); }, [this] { clearInput(); });
    days_->setRange(1, lending::kMaxLendingDays);
    form->addRow(QStringLiteral("Kölcsönzési idő (nap)"), days_);
    limit_->setRange(0, 999);
    // Qt shows the special text in place of the number at the minimum of the range, so it appears
    // for 0 only as long as the range starts at 0.
    limit_->setSpecialValueText(QStringLiteral("nincs korlát"));
    form->addRow(QStringLiteral("Kölcsönzési korlát (könyv / kölcsönző)"), limit_);
    const QString captions[] = {QStringLiteral("1. felszólítás szövege"),
                                QStringLiteral("2. felszólítás szövege"),
                                QStringLiteral("3. felszólítás szövege")};
    for (int i = 0; i < 3; ++i) {
        // Tab leaves the text box instead of writing a tab character into the letter.
        texts_[i]->setTabChangesFocus(true);
        texts_[i]->setMinimumSize(520, 70);
        form->addRow(captions[i], texts_[i]);
    }
    for (const LabelLayout& l : labelLayouts()) layout_->addItem(l.name);
    form->addRow(QStringLiteral("Címkeív"), layout_);
    ui::setHint(days_, QStringLiteral("Kölcsönzési idő|Naptári napok az elviteltől a lejáratig !"));
    ui::setHint(limit_, QStringLiteral("Kölcsönzési korlát|Egy kölcsönzőnél egyszerre lévő "
                                       "könyvek legnagyobb száma (0: nincs korlát) !"));
    ui::EnterMovesFocus::install(this);
}

void CirculationSettingsWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    ui::runCommand([this] { clearInput(); });
    days_->setFocus(Qt::OtherFocusReason);
}

void CirculationSettingsWindow::clearInput() {
    const lending::CirculationSettings s = lending::readCirculationSettings(dm_.UniConnection2);
    days_->setValue(s.lendingDays);
    limit_->setValue(s.loanLimit.value_or(0));
    for (int i = 0; i < 3; ++i) texts_[i]->setPlainText(s.reminderTexts[i]);
    // The namespace is needed here: inside the class the plain name finds the member
    // labelLayout(), which returns the combo box. The lookup also turns an unknown stored name
    // into the default layout, so the list shows an entry it really has.
    layout_->setCurrentText(circulation::labelLayout(s.labelLayout).name);
}

bool CirculationSettingsWindow::store() {
    // Checked before the fields are read, so without the extended schema the user gets this
    // message and no write is tried.
    if (!lending::circulationSchemaPresent(dm_.UniConnection2)) {
        dialogs_.attention(
            QStringLiteral("A kölcsönzési beállítások nem tárolhatók, mert az "
                           "adatbázis bővítése még nem futott le !"));
        return false;
    }
    lending::CirculationSettings s;
    s.lendingDays = days_->value();
    // At 0 the optional stays empty, which clearInput() shows as 0 again.
    if (limit_->value() > 0) s.loanLimit = limit_->value();
    for (int i = 0; i < 3; ++i) {
        s.reminderTexts[i] = texts_[i]->toPlainText();
        // A text of blanks or line breaks alone counts as empty, but an accepted text is stored
        // untrimmed. The return leaves before the write, so one missing text keeps back the other
        // settings too.
        if (s.reminderTexts[i].trimmed().isEmpty()) {
            dialogs_.attention(
                QStringLiteral("A(z) %1. felszólítás szövege nincs megadva !").arg(i + 1));
            return false;
        }
    }
    s.labelLayout = layout_->currentText();
    lending::writeCirculationSettings(dm_.UniConnection2, s);
    dialogs_.attention(QStringLiteral("Adatok tárolása megtörtént !"));
    return true;
}

}  // namespace polcaro::circulation
