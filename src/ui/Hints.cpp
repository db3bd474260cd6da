/*
 * Splits a hint into the two tip properties of a widget or action, and relays the long one as a
 * signal when the mouse enters a widget or Qt sends a status tip event.
 */
#include "ui/Hints.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace polcaro::ui {
namespace {

// Only the first bar divides: "a|b|c" gives "a" and "b|c", "|b" gives an empty short part.
std::pair<QString, QString> split(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0) return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

}  // namespace

void setHint(QWidget* widget, const QString& hint) {
    const auto [shortPart, longPart] = split(hint);
    widget->setToolTip(shortPart);
    widget->setStatusTip(longPart);
}

void setHint(QAction* action, const QString& hint) {
    const auto [shortPart, longPart] = split(hint);
    action->setToolTip(shortPart);
    action->setStatusTip(longPart);
}

HintRelay::HintRelay(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

bool HintRelay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            // The innermost control with a hint wins; a control without one clears the text.
            Q_EMIT longHint(w->statusTip());
        }
    } else if (event->type() == QEvent::StatusTip) {
        Q_EMIT longHint(static_cast<QStatusTipEvent*>(event)->tip());
    }
    // The events are only observed; the base answers false, so they still reach their receiver.
    return QObject::eventFilter(watched, event);
}

}  // namespace polcaro::ui
