#pragma once
// "Kölcsönzési beállítások:": the circulation settings every workstation shares (the lending
// period, the loan limit, the texts of the three reminder letters and the label sheet), stored
// in the database. A change counts on every workstation from its next lending.

#include "ui/ModalWindow.h"

class QComboBox;
class QPlainTextEdit;
class QSpinBox;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::circulation {

class CirculationSettingsWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    CirculationSettingsWindow(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent = nullptr);

    // "Tárol": every setting stored at once. An empty reminder text is refused.
    bool store();
    // "Elvet", also run when the window is shown: the stored settings.
    void clearInput();

    QSpinBox* lendingDays() const { return days_; }
    QSpinBox* loanLimit() const { return limit_; }
    QPlainTextEdit* reminderText(int number) const { return texts_[number - 1]; }
    QComboBox* labelLayout() const { return layout_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    QSpinBox* days_;
    QSpinBox* limit_;
    QPlainTextEdit* texts_[3];
    QComboBox* layout_;
};

}  // namespace polcaro::circulation
