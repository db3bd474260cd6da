#pragma once
// The top strip of list and entry windows: buttons with their hints, the record navigator, the
// count display and "Befejezés", laid out left to right on a raised panel.

#include <QFrame>

class QHBoxLayout;
class QPushButton;

namespace polcaro::ui {

class WindowStrip : public QFrame {
    Q_OBJECT
public:
    explicit WindowStrip(QWidget* parent = nullptr);

    // A button with the caption and the hint ("short|long", or one text for both); `bold`
    // for the short bold captions ("N", "G").
    QPushButton* addButton(const QString& text, const QString& hint, bool bold = false);
    // The same, placed at `position` among the strip's controls.
    QPushButton* insertButton(int position, const QString& text, const QString& hint,
                              bool bold = false);
    void addWidget(QWidget* widget);
    void addSpacing(int pixels);
    // Pushes the following controls to the right end.
    void addStretch();

private:
    QHBoxLayout* layout_;
};

// The pale yellow of info tips, the background of the key fields and grid columns.
QColor infoBackground();
// Gives an edit or a grid the info-tip background: the palette's base colour, and the dynamic
// property `infoBackground` that the visual style sheet selects
// (`QLineEdit[infoBackground="true"]`), so the sheet's own field colour does not paint over it.
void setInfoBackground(QWidget* widget);
inline constexpr const char* kInfoBackgroundProperty = "infoBackground";

}  // namespace polcaro::ui
