/*
 * Lays out controls in a row on a framed panel, and colours key fields like info tips. The add
 * calls append to one box layout, so the order of calls is the order on screen; both button
 * methods end in insertButton().
 */
#include "ui/WindowStrip.h"

#include "ui/Hints.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace polcaro::ui {

WindowStrip::WindowStrip(QWidget* parent) : QFrame(parent), layout_(new QHBoxLayout(this)) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setSpacing(6);
}

QPushButton* WindowStrip::addButton(const QString& text, const QString& hint, bool bold) {
    // count() includes spacings and stretches, and so does a position given to insertButton().
    return insertButton(layout_->count(), text, hint, bold);
}

QPushButton* WindowStrip::insertButton(int position, const QString& text, const QString& hint,
                                       bool bold) {
    auto* button = new QPushButton(text, this);
    setHint(button, hint);
    if (bold) {
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
        // Measured after the bold font is set, so that two wide letters fit: a "WW" of 24 pixels
        // gives a width of 40.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    }
    // Enter in a field moves the focus; it never presses a button of the window.
    button->setAutoDefault(false);
    layout_->insertWidget(position, button);
    return button;
}

void WindowStrip::addWidget(QWidget* widget) {
    layout_->addWidget(widget);
}

void WindowStrip::addSpacing(int pixels) {
    layout_->addSpacing(pixels);
}

void WindowStrip::addStretch() {
    layout_->addStretch(1);
}

QColor infoBackground() {
    return QColor(0xFF, 0xFF, 0xE1);
}

void setInfoBackground(QWidget* widget) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, infoBackground());
    widget->setPalette(p);
    // Must be set before polish() below, which matches the sheet's selectors against it.
    widget->setProperty(kInfoBackgroundProperty, true);
    // A sheet already applied read the widget without the property: apply it again.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace polcaro::ui
