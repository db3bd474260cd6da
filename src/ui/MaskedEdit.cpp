#include "ui/MaskedEdit.h"

#include <QMouseEvent>

namespace polcaro::ui {

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) {
    setInputMask(mask);
    blankText_ = text().trimmed();  // the empty pattern: the separators alone
}

bool MaskedEdit::isBlank() const {
    return text().trimmed() == blankText_;
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || hasSelectedText()) return;
    // Step back over untyped positions and the separators between them.
    const QString shown = displayText();
    int end = cursorPosition();
    while (end > 0 && !shown.at(end - 1).isLetterOrNumber()) --end;
    // Then forward over a separator to the first position that takes a character.
    while (end < shown.size() && shown.at(end) != QLatin1Char(' ') &&
           !shown.at(end).isLetterOrNumber())
        ++end;
    if (end < cursorPosition()) setCursorPosition(end);
}

YearEdit::YearEdit(QWidget* parent) : MaskedEdit(QStringLiteral("0000"), parent) {
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    setAlignment(Qt::AlignCenter);
}

}  // namespace polcaro::ui
