#pragma once
// Single-line fields with an input mask, as the year and date fields of the entry windows use.
// The mask is Qt's (`0` an optional digit, `9` a required one); text() holds what was typed
// with the mask's separators and without the blanks of untyped positions.

#include <QLineEdit>

namespace polcaro::ui {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedEdit(const QString& mask, QWidget* parent = nullptr);

    // True when nothing has been typed: the text is the mask's empty pattern (only separators
    // and blanks).
    bool isBlank() const;

protected:
    // A click behind what has been typed puts the cursor right after the typed text, where
    // the next digit goes (the mask would refuse a digit typed after untyped positions).
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString blankText_;
};

// A year: four optional digits.
class YearEdit : public MaskedEdit {
    Q_OBJECT
public:
    explicit YearEdit(QWidget* parent = nullptr);
};

}  // namespace polcaro::ui
