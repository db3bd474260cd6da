#pragma once
// An editable drop-down list whose text is what the user typed: the program stores that text.
// While typing, a list of the entries that begin with the text (ignoring case) pops up under
// the field as a suggestion; the text itself changes only when the user picks a suggestion
// (arrow keys and Enter, or a click). Enter on the typed text keeps it exactly as typed: "<"
// stays "<" although "<=" begins with it, and "kemény" stays "kemény" beside "keménytáblás";
// an entry typed in full, letter case included, becomes the current entry. Enter with the
// suggestions open and none picked acts as Enter in the field (the window moves the focus on).
//
// Every editable drop-down list of the program is a TypedList. Qt's own editable combo box
// completes inline, which puts the rest of the first matching entry into the text, and makes
// an entry equal to the text ignoring letter case current on Enter and on leaving the field.

#include <QComboBox>

class QCompleter;

namespace polcaro::ui {

class TypedList : public QComboBox {
    Q_OBJECT
public:
    explicit TypedList(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCompleter* suggestions_;  // the entries that begin with the typed text
};

}  // namespace polcaro::ui
