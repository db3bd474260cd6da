#include "ui/RecordNavigator.h"

#include "database/TableDataset.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace polcaro::ui {
namespace {

const char* const kGlyphs[RecordNavigator::kButtonCount] = {"|◀", "◀", "▶", "▶|", "+",
                                                            "−",  "▲", "✔", "✘",  "↻"};

}  // namespace

QString RecordNavigator::hint(Button which) {
    switch (which) {
        case First:
            return QStringLiteral("Első rekord !");
        case Prior:
            return QStringLiteral("Előző rekord !");
        case Next:
            return QStringLiteral("Következő rekord !");
        case Last:
            return QStringLiteral("Utolsó rekord !");
        case Insert:
            return QStringLiteral("Új rekord !");
        case Delete:
            return QStringLiteral("Rekord törlése !");
        case Edit:
            return QStringLiteral("Rekord szerkesztése !");
        case Post:
            return QStringLiteral("Tárolás !");
        case Cancel:
            return QStringLiteral("Mégsem !");
        case Refresh:
            return QStringLiteral("Frissítés !");
    }
    return {};
}

RecordNavigator::RecordNavigator(db::Dataset& dataset, Buttons shown, QWidget* parent)
    : QWidget(parent), dataset_(dataset), table_(qobject_cast<db::TableDataset*>(&dataset)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (Button b : shown) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(kGlyphs[b]));
        setHint(button, hint(b));
        button->setFixedSize(28, 25);
        // The keyboard stays where the user types (the grid and its cell editor): a button
        // with the focus would swallow the typing, and a typed blank would press it again.
        // The grid hands over an open cell's text through aboutToAct() instead.
        button->setFocusPolicy(Qt::NoFocus);
        onCommand(button, &QToolButton::clicked, this, [this, b] { click(b); });
        layout->addWidget(button);
        buttons_[size_t(b)] = button;
    }
    auto refreshButtons = [this] { updateButtons(); };
    connect(&dataset_, &db::Dataset::afterScroll, this, refreshButtons);
    connect(&dataset_, &db::Dataset::stateChanged, this, refreshButtons);
    connect(&dataset_, &db::Dataset::afterOpen, this, refreshButtons);
    connect(&dataset_, &db::Dataset::afterClose, this, refreshButtons);
    connect(&dataset_, &db::Dataset::dataChange, this, refreshButtons);
    connect(&dataset_, &QAbstractItemModel::modelReset, this, refreshButtons);
    connect(&dataset_, &QAbstractItemModel::rowsInserted, this, refreshButtons);
    connect(&dataset_, &QAbstractItemModel::rowsRemoved, this, refreshButtons);
    connect(&dataset_, &db::Dataset::rowsRead, this, refreshButtons);
    updateButtons();
}

void RecordNavigator::showEvent(QShowEvent* event) {
    // Showing needs the rows: read now, reported (never thrown into Qt's event code) when
    // they cannot be read.
    if (dataset_.rowsPending()) runCommand([this] { dataset_.needRows(); });
    updateButtons();
    QWidget::showEvent(event);
}

void RecordNavigator::updateButtons() {
    // Rows not read yet leave the buttons as they are until the rows come (rowsRead) or the
    // navigator shows: finding the position would read them.
    if (dataset_.rowsPending()) return;
    const bool open = dataset_.isOpen();
    const bool editing = dataset_.isEditing();
    const int row = dataset_.currentRow();
    const int rows = dataset_.rowCount();
    const bool canModify = open && table_ != nullptr;
    const bool enabled[kButtonCount] = {
        open && row > 0,         // first
        open && row > 0,         // prior
        open && row < rows - 1,  // next
        open && row < rows - 1,  // last
        canModify,               // insert
        canModify && rows > 0,   // delete
        canModify && !editing,   // edit
        canModify && editing,    // post
        canModify && editing,    // cancel
        open,                    // refresh
    };
    for (int i = 0; i < kButtonCount; ++i)
        if (buttons_[size_t(i)]) buttons_[size_t(i)]->setEnabled(enabled[i]);
}

void RecordNavigator::click(Button which) {
    QToolButton* b = buttons_[size_t(which)];
    if (!b || !b->isEnabled()) return;
    Q_EMIT aboutToAct(which);
    act(which);
    updateButtons();
}

void RecordNavigator::act(Button which) {
    switch (which) {
        case First:
            dataset_.first();
            break;
        case Prior:
            dataset_.prior();
            break;
        case Next:
            dataset_.next();
            break;
        case Last:
            dataset_.last();
            break;
        case Refresh:
            dataset_.refresh();
            break;
        case Insert:
            table_->insert();
            break;
        case Delete:
            table_->remove();
            break;
        case Edit:
            table_->edit();
            break;
        case Post:
            table_->post();
            break;
        case Cancel:
            table_->cancel();
            break;
    }
}

}  // namespace polcaro::ui
