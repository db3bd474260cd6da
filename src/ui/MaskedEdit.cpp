#include "ui/MaskedEdit.h"

namespace polcaro::ui {

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) {
    setInputMask(mask);
    blankText_ = text().trimmed();  // the empty pattern: the separators alone
}

bool MaskedEdit::isBlank() const {
    return text().trimmed() == blankText_;
}

YearEdit::YearEdit(QWidget* parent) : MaskedEdit(QStringLiteral("0000"), parent) {
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    setAlignment(Qt::AlignCenter);
}

}  // namespace polcaro::ui
