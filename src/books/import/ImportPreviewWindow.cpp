/*
 * Shows the records of an import in a table, lets the user tick the ones to keep, stores those and
 * writes each outcome back into its row. Row r of the table stands for items_[r], and the item
 * numbers in the report address the same rows, so neither may be sorted or thinned out alone.
 * Ticks travel from the table's change signal through setChosen into items_, which is what
 * BookImport receives. The filling_ flag marks changes made by the code itself, and a filled
 * report_ means that this list has been stored.
 */
#include "books/import/ImportPreviewWindow.h"

#include "common/Dialogs.h"
#include "ui/GuardedCommand.h"
#include "ui/QtProgress.h"
#include "ui/WindowStrip.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace polcaro::books {

namespace {

// The order here is the order on screen: the header labels in the constructor follow it, and
// ColumnCount, being last, gives the table its width of seven columns.
enum Column { Chosen, Place, Title, Author, Isbn, State, Reason, ColumnCount };

// The report message shows this many lines; the table shows every line's outcome.
constexpr int kReportLines = 25;

// Leaves out the editable flag, which a new table item has by default, so a double click opens no
// editor over the text.
QTableWidgetItem* textItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

ImportPreviewWindow::ImportPreviewWindow(db::TDataModule1& dataModule, Dialogs& dialogs,
                                         QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dataModule),
      dialogs_(dialogs),
      table_(new QTableWidget(0, ColumnCount, this)),
      summary_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Könyvek betöltése - előnézet:"));
    auto* strip = new ui::WindowStrip(this);
    ui::onCommand(strip->addButton(QStringLiteral("Tárol"),
                                   QStringLiteral("A kijelölt könyvek tárolása !")),
                  &QPushButton::clicked, this, [this] { storeChosen(); });
    strip->addWidget(summary_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"),
                                   QStringLiteral("Kilépés a betöltésből !")),
                  &QPushButton::clicked, this, [this] { finish(); });

    table_->setHorizontalHeaderLabels({QString(), QStringLiteral("Sor"), QStringLiteral("Cím"),
                                       QStringLiteral("Szerző"), QStringLiteral("ISBN"),
                                       QStringLiteral("Állapot"), QStringLiteral("Megjegyzés")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    // The signal comes for changes made by the program as well as by the user, and for each
    // column. Only a user's click on a tick box may reach setChosen, hence the two tests.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != Chosen) return;
        setChosen(item->row(), item->checkState() == Qt::Checked);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    layout->addWidget(table_);
    resize(900, 520);
}

// Refused leaves the switch for the last return, so that each path out of the function has a text.
QString ImportPreviewWindow::verdictText(ImportVerdict verdict) {
    switch (verdict) {
        case ImportVerdict::New:
            return QStringLiteral("Új");
        case ImportVerdict::Duplicate:
            return QStringLiteral("Már szerepel");
        case ImportVerdict::Refused:
            break;
    }
    return QStringLiteral("Elutasítva");
}

void ImportPreviewWindow::setItems(std::vector<ImportItem> items) {
    items_ = std::move(items);
    // Dropping the old report is what lets storeChosen run again for the new list.
    report_.reset();
    fillTable();
}

// Serves both the user's click and direct calls. A line outside the list is ignored, and the box
// is set back from the item afterwards, so a tick asked for on a refused line disappears again.
void ImportPreviewWindow::setChosen(int line, bool chosen) {
    if (line < 0 || line >= int(items_.size())) return;
    ImportItem& item = items_[size_t(line)];
    item.chosen = chosen && item.verdict != ImportVerdict::Refused;
    // Setting the check state raises the change signal once more; without the flag the handler
    // would call back into this method.
    filling_ = true;
    if (QTableWidgetItem* cell = table_->item(line, Chosen))
        cell->setCheckState(item.chosen ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    showCounts();
}

void ImportPreviewWindow::fillTable() {
    filling_ = true;
    table_->setRowCount(int(items_.size()));
    for (int r = 0; r < int(items_.size()); ++r) {
        const ImportItem& item = items_[size_t(r)];
        auto* check = new QTableWidgetItem;
        // A refused line gets no enabled flag, so its box is shown grey and takes no click.
        check->setFlags(item.verdict == ImportVerdict::Refused
                            ? Qt::ItemIsSelectable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(item.chosen ? Qt::Checked : Qt::Unchecked);
        table_->setItem(r, Chosen, check);
        auto* place = textItem(QString::number(item.place));
        place->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, Place, place);
        table_->setItem(r, Title, textItem(item.input.title()));
        table_->setItem(r, Author, textItem(item.input.text(QStringLiteral("SZERZO"))));
        table_->setItem(r, Isbn, textItem(item.input.text(QStringLiteral("ISBN"))));
        table_->setItem(r, State, textItem(verdictText(item.verdict)));
        table_->setItem(r, Reason, textItem(item.reason));
    }
    filling_ = false;
    table_->resizeColumnsToContents();
    // A long title would push the columns after it out of view, so the fitted width is cut to 320
    // pixels; a narrower one stays as it is.
    table_->setColumnWidth(Title, qMin(table_->columnWidth(Title), 320));
    showCounts();
}

// The tick count is independent of the verdict counts: with three new books and one duplicate
// ticked, the line shows 3 new, 1 duplicate and 4 chosen.
void ImportPreviewWindow::showCounts() {
    int fresh = 0, duplicates = 0, refused = 0, chosen = 0;
    for (const ImportItem& item : items_) {
        if (item.chosen) ++chosen;
        switch (item.verdict) {
            case ImportVerdict::New:
                ++fresh;
                break;
            case ImportVerdict::Duplicate:
                ++duplicates;
                break;
            case ImportVerdict::Refused:
                ++refused;
                break;
        }
    }
    summary_->setText(
        QStringLiteral("  Új: %1, már szerepel: %2, elutasítva: %3, kijelölve: %4  ")
            .arg(fresh)
            .arg(duplicates)
            .arg(refused)
            .arg(chosen));
}

// Works once for each list given to setItems: afterwards report_ is set and a further press only
// shows a message, so the same ticks are not stored twice.
void ImportPreviewWindow::storeChosen() {
    if (report_) {
        dialogs_.attention(QStringLiteral("A könyvek betöltése már megtörtént !"));
        return;
    }
    QtProgress ownProgress(this);
    ownProgress.setCaption(QStringLiteral("Könyvek betöltése:"));
    ownProgress.setCancellable(true);
    BookImport import(dm_);
    report_ = import.store(items_, progress_ ? *progress_ : ownProgress);

    // Each line shows what happened to it: stored unless the report names it.
    filling_ = true;
    for (int r = 0; r < int(items_.size()); ++r) {
        if (items_[size_t(r)].chosen) table_->item(r, State)->setText(storedText());
        // Without the enabled flag the boxes are frozen, so the ticks go on showing what was asked
        // for at the time of the store.
        table_->item(r, Chosen)->setFlags(Qt::ItemIsSelectable);
    }
    // Has to follow the loop above, which marks each ticked line as stored; the skipped and
    // refused lines then overwrite that text and add their reason.
    for (const ImportReport::Line& l : report_->skippedLines) {
        table_->item(l.item, State)->setText(skippedText());
        table_->item(l.item, Reason)->setText(l.reason);
    }
    for (const ImportReport::Line& l : report_->refusedLines) {
        table_->item(l.item, State)->setText(verdictText(ImportVerdict::Refused));
        table_->item(l.item, Reason)->setText(l.reason);
    }
    filling_ = false;
    summary_->setText(QStringLiteral("  ") + report_->summary() + QStringLiteral("  "));

    QStringList lines = report_->text().split(QLatin1Char('\n'));
    // The first line is kept on top of the 25. A text of 40 lines is cut to 26, and the added line
    // speaks of 40 - 1 - 25 = 14 more.
    if (lines.size() > kReportLines + 1) {
        const qsizetype more = lines.size() - 1 - kReportLines;
        lines = lines.mid(0, kReportLines + 1);
        lines << QStringLiteral("... és további %1 sor (a táblázatban látható).").arg(more);
    }
    dialogs_.message(QStringLiteral("Könyvek betöltése:"), lines.join(QLatin1Char('\n')));
}

}  // namespace polcaro::books
