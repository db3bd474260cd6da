#pragma once
// `TForm65`: the splash window shown from the start until the data is open.

#include <QDialog>

namespace polcaro::shell {

class TForm65 : public QDialog {
    Q_OBJECT
public:
    explicit TForm65(QWidget* parent = nullptr);
    // Shows the window and paints it at once, before the event loop runs.
    void showNow();

private:
    void setFrameLook();
};

}  // namespace polcaro::shell
