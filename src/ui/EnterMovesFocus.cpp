#include "ui/EnterMovesFocus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace polcaro::ui {

EnterMovesFocus::EnterMovesFocus(QWidget* window) : QObject(window), window_(window) {}

void EnterMovesFocus::install(QWidget* window) {
    auto* filter = new EnterMovesFocus(window);
    // Watch the window's controls as focus reaches them: controls created later are covered.
    qApp->installEventFilter(filter);
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != window_) return false;
    // A field that takes Enter as its own (a scanner's code ends with it) keeps it.
    if (w->property(kOwnsEnterProperty).toBool()) return false;
    // The line edit inside an editable combo box or spin box counts as that control.
    const bool single = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                        qobject_cast<QCheckBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
    if (!single) return false;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible())
        return false;  // Enter picks from an open list
    QWidget* next = w;
    if (qobject_cast<QComboBox*>(w->parentWidget()) ||
        qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        next = w->parentWidget();
    QWidget* target = next->nextInFocusChain();
    // The edit inside an editable drop-down list follows the list in the focus chain; it is
    // part of the control being left, not the next one.
    while (target && target != next &&
           (!target->isVisible() || !target->isEnabled() ||
            !(target->focusPolicy() & Qt::TabFocus) || target->window() != window_ ||
            next->isAncestorOf(target)))
        target = target->nextInFocusChain();
    if (target && target != next) target->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace polcaro::ui
