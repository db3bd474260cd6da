#pragma once
// Enter in a single-line field, a drop-down list, a check box or a spin box moves the focus to
// the next control in tab order; in a multi-line field it starts a new line as usual. Install
// on a window: `EnterMovesFocus::install(this)`.

#include <QObject>

class QWidget;

namespace polcaro::ui {

// A widget with this property set true keeps its Enter (a barcode field: the scanner ends each
// code with Enter, which the field handles itself).
inline constexpr const char* kOwnsEnterProperty = "polcaroOwnsEnter";

class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterMovesFocus(QWidget* window);
    QWidget* window_;
};

}  // namespace polcaro::ui
