#include "ui/ModalWindow.h"

#include "ui/GuardedCommand.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

namespace polcaro::ui {

ModalWindow::ModalWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
}

void ModalWindow::showModal() {
    exec();
}

void ModalWindow::finish() {
    if (canClose()) QDialog::reject();
}

void ModalWindow::closeWindow() {
    QDialog::reject();
}

void ModalWindow::reject() {
    // The close box arrives here through QDialog::closeEvent, inside Qt's event code: the
    // window's own check (which may store a pending row) runs guarded.
    runCommand([this] {
        if (canClose()) QDialog::reject();
    });
}

void ModalWindow::focusFirstFieldAfter(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (QWidget* field = firstField(); field && isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

namespace {

// Centres the window's own area (its frame left out) on the available part of its screen. The
// frame is not known before the window manager has framed the window once; placing the frame
// instead would put the window elsewhere on its first showing than on the later ones, and
// placing the frame by a position taken from the window's own area moves it down by the
// caption's height on every showing.
void centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), available);
    // A window taller or wider than the screen keeps its top left corner on it.
    placed.moveTopLeft(
        {qMax(placed.left(), available.left()), qMax(placed.top(), available.top())});
    window.setGeometry(placed);
}

}  // namespace

bool ModalWindow::event(QEvent* event) {
    if (event->type() != QEvent::Show) return QDialog::event(event);
    bool handled = true;
    runCommand([&] { handled = QDialog::event(event); });
    if (!event->spontaneous()) centreOnScreen(*this);
    return handled;
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace polcaro::ui
