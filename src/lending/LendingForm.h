#pragma once
// Widgets the lending and return windows build alike: their fields, the refresh button of the
// strip, the borrower list as the data module's ChoiceList.

#include "database/ChoiceList.h"

#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace polcaro::ui {
class WindowStrip;
}

namespace polcaro::lending {

// A single-line field taking at most `maxLength` characters; read-only ones carry the info-tip
// background.
QLineEdit* makeField(QWidget* parent, int maxLength, bool readOnly = false);
// The notes field "Egyéb adatok": multi-line, with a vertical scroll bar.
QPlainTextEdit* makeNotes(QWidget* parent);
// Adds `field` with its caption above it to `grid` at (row, column).
void addCaptioned(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field,
                  int columnSpan = 1);
// The strip's refresh button with its hint.
QToolButton* addRefreshButton(ui::WindowStrip* strip, const QString& hint);

// An editable drop-down list of a window, as the data module's list rules see it.
class ComboChoiceList : public db::ChoiceList {
public:
    ComboChoiceList(QComboBox* combo, const QWidget* window) : combo_(combo), window_(window) {}
    bool windowShowing() const override;
    int count() const override;
    int indexOfIgnoringCase(const QString& text) const override;
    void select(int index) override;
    void append(const QString& text) override;

private:
    QComboBox* combo_;
    const QWidget* window_;
};

}  // namespace polcaro::lending
