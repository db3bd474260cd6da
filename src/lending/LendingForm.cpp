/*
 * Builds the input widgets the lending forms have in common, and lets a combo box be searched,
 * selected and extended as a plain list of choices.
 */
#include "lending/LendingForm.h"

#include "ui/Hints.h"
#include "ui/WindowStrip.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace polcaro::lending {

QLineEdit* makeField(QWidget* parent, int maxLength, bool readOnly) {
    auto* field = new QLineEdit(parent);
    // The limit also cuts text set by the program, not just typed text.
    field->setMaxLength(maxLength);
    if (readOnly) {
        field->setReadOnly(true);
        ui::setInfoBackground(field);
    }
    return field;
}

QPlainTextEdit* makeNotes(QWidget* parent) {
    auto* notes = new QPlainTextEdit(parent);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the notes instead of putting a tab character into them.
    notes->setTabChangesFocus(true);
    notes->setMinimumHeight(70);
    notes->setMaximumHeight(110);  // the grid above takes the room
    return notes;
}

void addCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field,
                  int columnSpan) {
    // Each form row takes two grid rows, caption above field: row 1 uses grid rows 2 and 3. The
    // parent is null while the grid is not yet inside a widget's layout; Qt gives the label its
    // parent when it is.
    auto* label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row * 2, column, 1, columnSpan);
    grid->addWidget(field, row * 2 + 1, column, 1, columnSpan);
}

QToolButton* addRefreshButton(ui::WindowStrip* strip, const QString& hint) {
    auto* button = new QToolButton(strip);
    button->setText(QString::fromUtf8("↻"));
    button->setFixedSize(28, 25);
    ui::setHint(button, hint);
    strip->addWidget(button);
    return button;
}

bool ComboChoiceList::windowShowing() const {
    return window_->isVisible();
}

int ComboChoiceList::count() const {
    return combo_->count();
}

// Gives the first match, or -1 when there is none or the box is empty.
int ComboChoiceList::indexOfIgnoringCase(const QString& text) const {
    for (int i = 0; i < combo_->count(); ++i)
        if (combo_->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ComboChoiceList::select(int index) {
    // An index of -1 leaves the box with no current entry.
    combo_->setCurrentIndex(index);
}

void ComboChoiceList::append(const QString& text) {
    combo_->addItem(text);
}

}  // namespace polcaro::lending
