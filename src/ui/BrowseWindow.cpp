/*
 * Lists and searches one query dataset in a grid under a strip of commands. Showing and searching
 * both go through load(), which runs the member's hooks around reopening the query, binds the grid
 * after the first success and updates the count. A refresh from the navigator bypasses load(), so
 * only the count follows it and the hooks do not run.
 */
#include "ui/BrowseWindow.h"

#include "common/Dialogs.h"
#include "ui/EntryStrip.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace polcaro::ui {

BrowseWindow::BrowseWindow(db::QueryDataset& query, Dialogs& dialogs, const BrowseLook& look,
                           QWidget* parent)
    : ModalWindow(parent),
      query_(query),
      dialogs_(dialogs),
      column_(new QVBoxLayout(this)),
      navigator_(new RecordNavigator(query_, RecordNavigator::browseButtons(), this)),
      count_(new RecordCountDisplay(this)),
      grid_(new DatasetGrid(this)) {
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    // A fixed size is only the starting one: fitWindowToGrid() may still widen the window when its
    // columns need more room.
    if (look.fixedSize)
        setFixedSize(look.size);
    else
        resize(look.size);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto* strip = new WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    for (const BrowseButton& b : look.extraButtons)
        onCommand(strip->addButton(b.text, b.hint), &QPushButton::clicked, this, b.command);
    onCommand(
        strip->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    onCommand(strip->addButton(look.recordText, look.recordHint, true), &QPushButton::clicked, this,
              [this] { printRecord(); });
    onCommand(strip->addButton(look.listText, look.listHint, true), &QPushButton::clicked, this,
              [this] { printList(); });
    strip->addSpacing(12);
    strip->addWidget(count_);
    addFinish(*strip, *this);
    column_->addWidget(strip);
    column_->addWidget(grid_, 1);

    // The navigator's refresh re-reads the rows; the count follows.
    connect(&query_, &db::Dataset::afterRefresh, this, &BrowseWindow::showCount);
}

BrowseWindow::~BrowseWindow() = default;

void BrowseWindow::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    aboutToList();
    // This also runs when the window system shows the window again, as after minimising, so an
    // earlier search gives way to the full list; only the fitting below is skipped then.
    listAll();
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) fitWindowToGrid(*this, *grid_);
}

void BrowseWindow::listAll() {
    load(browseQuery().everyRow(), {});
}

void BrowseWindow::search() {
    searchFor(askSearchText(dialogs_));
}

void BrowseWindow::searchFor(const QString& text) {
    // search() has its answer before this starts, so the prompt itself does not appear under the
    // wait cursor.
    WaitCursor wait(dialogs_);
    // One copy serves both the statement and its values, because a second browseQuery() call could
    // answer with different columns.
    const BrowseQuery q = browseQuery();
    load(q.matching(), q.searchParams(text));
}

void BrowseWindow::load(const db::KeyedSelect& select, const QVariantList& params) {
    beforeLoad();
    reopenQuery(query_, select, params, dialogs_);
    // The open state is asked here instead of using reopenQuery()'s answer. After a failed first
    // read the grid stays unbound and the next successful load binds it; afterLoad() runs either
    // way.
    if (!gridBound_ && query_.isOpen()) {
        grid_->setDataset(query_, gridColumns());
        gridBound_ = true;
    }
    showCount();
    afterLoad();
}

void BrowseWindow::showCount() {
    // A query left closed by a failed read counts as 0, so the previous figure does not linger.
    count_->setCount(query_.isOpen() ? query_.recordCount() : 0);
}

QString BrowseWindow::countText() const {
    return count_->countText();
}

}  // namespace polcaro::ui
