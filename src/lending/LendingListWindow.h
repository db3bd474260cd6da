#pragma once
// The lending list TForm26 "Kölcsönzés adatok:": the lendings in one of three views, the four
// searches by the beginning of a column, the lending window ("Kölcsönzés") and the return window
// ("Visszavétel"), both passed in and opened over this window, and the cancellation
// ("Sztornózás", see Cancellation).
//
// Views, by the client-side filter of tbl_Kolcsonzes:
//   normal     not cancelled, not discarded (open and returned lendings)
//   cancelled  cancelled, not discarded                                  "Sz"
//   discarded  discarded, not cancelled                                  "S"
// The filter of tbl_Kolcsonzes is saved when the window shows and restored when it closes; the
// lending and return windows opened over it inherit the view.

#include "lending/DueDateColumn.h"
#include "ui/ModalWindow.h"

class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
class RecordNavigator;
}  // namespace polcaro::ui

namespace polcaro::lending {

class TForm26 : public ui::ModalWindow {
    Q_OBJECT
public:
    enum class View { Normal, Cancelled, Discarded };
    enum class Search { Title, Isbn, TakeAway, Return };

    TForm26(db::TDataModule1& dataModule, Dialogs& dialogs, ui::ModalWindow& lendingWindow,
            ui::ModalWindow& returnWindow, QWidget* parent = nullptr);
    ~TForm26() override;

    // "Kölcsönzés": the books re-read; the lending window, unless there is no book.
    bool lend();
    // "Visszavétel": the return window, unless there is no book or the view holds no lending.
    bool takeBack();
    // "Sztornózás": cancels the current lending after its checks and the question.
    bool cancelLending();
    // "Sz" and "S": the cancelled or discarded view, or back to the normal one.
    void toggleCancelled();
    void toggleDiscarded();
    // The search buttons.
    bool search(Search which);

    View view() const { return view_; }
    static QString filterOf(View view);

    ui::DatasetGrid& grid() const { return *grid_; }
    ui::RecordNavigator& navigator() const { return *navigator_; }
    ui::RecordCountDisplay& countDisplay() const { return *count_; }
    QPushButton* button(const QString& caption) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setView(View view);
    void toggle(View view, const QString& shown);
    void updateCounter();

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    ui::ModalWindow& lendingWindow_;
    ui::ModalWindow& returnWindow_;
    View view_ = View::Normal;
    struct SavedFilter;
    std::unique_ptr<SavedFilter> saved_;
    DueDateColumn dueDates_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
};

}  // namespace polcaro::lending
