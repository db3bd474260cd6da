#pragma once
// Hints "short|long": the short part becomes the control's tooltip, the long part its status
// tip. HintRelay watches every widget of the application and reports the long hint of the
// control under the mouse, so the main window's status bar shows it for the controls of modal
// windows too.

#include <QObject>
#include <QString>

class QWidget;
class QAction;

namespace polcaro::ui {

// Sets tooltip and status tip from "short|long"; a hint without "|" is both.
void setHint(QWidget* widget, const QString& hint);
void setHint(QAction* action, const QString& hint);

class HintRelay : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application.
    explicit HintRelay(QObject* parent = nullptr);

Q_SIGNALS:
    void longHint(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace polcaro::ui
