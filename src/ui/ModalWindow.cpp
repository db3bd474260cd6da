#include "ui/ModalWindow.h"

#include "ui/GuardedCommand.h"

#include <QKeyEvent>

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

bool ModalWindow::event(QEvent* event) {
    if (event->type() != QEvent::Show) return QDialog::event(event);
    bool handled = true;
    runCommand([&] { handled = QDialog::event(event); });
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
