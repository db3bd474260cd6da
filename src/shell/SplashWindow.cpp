#include "shell/SplashWindow.h"

#include "shell/WindowPlacement.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace polcaro::shell {

TForm65::TForm65(QWidget* parent)
    // A plain frameless window rather than a splash-screen window: window managers keep those
    // above everything, and this one must not cover the login window.
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TForm65"));
    setFixedSize(229, 74);
    auto* label = new QLabel(QStringLiteral("Kis türelmet....."), this);
    label->setObjectName(QStringLiteral("splashText"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    setFrameLook();
}

void TForm65::setFrameLook() {
    // Without a title bar the window needs an edge of its own.
    setStyleSheet(QStringLiteral("#TForm65 { border: 1px solid #6f8aa6; }"));
}

void TForm65::showNow() {
    centreOnScreen(this);
    show();
    raise();
    repaint();
    QCoreApplication::processEvents();
}

}  // namespace polcaro::shell
