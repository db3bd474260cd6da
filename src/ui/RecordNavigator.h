#pragma once
// The record navigator: up to ten buttons that move on a dataset and edit it, as a database
// navigator does — first, prior, next, last, insert, delete, edit, post, cancel, refresh —
// each with its hint. Buttons are enabled by the dataset's position and state. The editing
// buttons need a TableDataset; delete asks no confirmation of its own (the dataset's handler
// may). The buttons never take the keyboard focus. A hidden navigator does not make a dataset
// with pending rows read them; showing it does.

#include <QWidget>

#include <array>
#include <vector>

class QToolButton;

namespace polcaro::db {
class Dataset;
class TableDataset;
}  // namespace polcaro::db

namespace polcaro::ui {

class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kButtonCount = 10;
    using Buttons = std::vector<Button>;

    // All ten buttons.
    static Buttons allButtons() {
        return {First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh};
    }
    // First, prior, next, last and refresh, for read-only lists.
    static Buttons browseButtons() { return {First, Prior, Next, Last, Refresh}; }

    RecordNavigator(db::Dataset& dataset, Buttons shown, QWidget* parent = nullptr);

    // The button, or nullptr when it is not shown.
    QToolButton* button(Button which) const { return buttons_[size_t(which)]; }
    // The hint of each button ("Első rekord !" ...).
    static QString hint(Button which);

    // Does what the button does, when it is shown and enabled.
    void click(Button which);
    // Enables the buttons for the dataset's current position and state.
    void updateButtons();

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    // Before a button acts: a grid commits the cell being typed, so that post stores it.
    void aboutToAct(polcaro::ui::RecordNavigator::Button which);

private:
    void act(Button which);

    db::Dataset& dataset_;
    db::TableDataset* table_;
    std::array<QToolButton*, kButtonCount> buttons_{};
};

}  // namespace polcaro::ui
