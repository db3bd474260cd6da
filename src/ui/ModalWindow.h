#pragma once
// The base of the program's windows: created once, hidden, and shown modally by a command.
// A window closes by its "Befejezés" button (finish()) or its close box; both ask canClose()
// first. Escape does not close it, as a window of this program is only left on purpose.

#include <QDialog>

class QAbstractButton;

namespace polcaro::ui {

class ModalWindow : public QDialog {
    Q_OBJECT
public:
    explicit ModalWindow(QWidget* parent = nullptr);

    // Shows the window modally; returns when it has closed.
    void showModal();
    // "Befejezés": closes the window when canClose() allows it.
    virtual void finish();

protected:
    // Asked before the window closes by finish() or the close box; false keeps it open (the
    // window tells the user why).
    virtual bool canClose() { return true; }
    // Closes the window without asking canClose() (after work that ends the window).
    void closeWindow();

    // The field where an entry begins (an entry window's first field); none by default.
    virtual QWidget* firstField() const { return nullptr; }
    // After the command of `button` ("Tárol", "Elvet") the keyboard focus goes to
    // firstField(), also when the command failed: left on the button, the next typed name
    // would go nowhere and a blank would press the button again. Connect the command first.
    void focusFirstFieldAfter(QAbstractButton* button);

    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The show event runs guarded: a window whose data cannot be read when it opens (the
    // server gone) reports it and still opens modally, so that the user can close it. An
    // exception escaping into Qt's show code would leave a window shown but not modal, or end
    // the program. After the window's own show handling (which may size it to its contents)
    // the window is centred on the screen, on every showing.
    bool event(QEvent* event) override;
};

}  // namespace polcaro::ui
