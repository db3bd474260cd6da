/*
 * Gathers the books to label from one of two sources, lays them out on the chosen sheet and hands
 * the pages to the previewer. Showing the window refreshes its input: the count of searched
 * titles, today's date and the stored layout, which in turn limits the first position. print()
 * reads the widgets and the search query again at the click, so the labels follow the query's rows
 * at that moment, not the count shown earlier. The query belongs to the data module; this window
 * reads it but does not open it.
 */
#include "circulation/BookLabelsWindow.h"

#include "circulation/LabelBooks.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/Circulation.h"
#include "printing/ReportPreviewer.h"
#include "ui/EnterMovesFocus.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "ui/WindowStrip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace polcaro::circulation {

BookLabelsWindow::BookLabelsWindow(db::TDataModule1& dm, Dialogs& dialogs,
                                   printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dm),
      dialogs_(dialogs),
      previewer_(previewer),
      fromSearch_(new QRadioButton(QStringLiteral("Az aktuális könyvkeresés könyvei"), this)),
      fromDay_(new QRadioButton(QStringLiteral("Adott napon tárolt könyvek"), this)),
      searchCount_(new QLabel(this)),
      day_(new QDateEdit(this)),
      layout_(new QComboBox(this)),
      first_(new QSpinBox(this)) {
    setObjectName(QStringLiteral("BookLabelsWindow"));
    setWindowTitle(QStringLiteral("Vonalkódos címkék nyomtatása:"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    auto* strip = new ui::WindowStrip(this);
    ui::onCommand(strip->addButton(QStringLiteral("Nyomtat"),
                                   QStringLiteral("Nyomtat|Címkék nyomtatása (előnézet) !")),
                  &QPushButton::clicked, this, [this] { print(); });
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    auto* form = new QFormLayout;
    form->setContentsMargins(10, 6, 10, 0);
    form->addRow(fromSearch_, searchCount_);
    day_->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    day_->setCalendarPopup(true);
    form->addRow(fromDay_, day_);
    for (const LabelLayout& l : labelLayouts()) layout_->addItem(l.name);
    form->addRow(QStringLiteral("Címkeív"), layout_);
    form->addRow(QStringLiteral("Első felhasználható címke (sorfolytonosan)"), first_);
    layout->addLayout(form);
    // Both radio buttons have the window as their parent, so Qt keeps them exclusive and one is
    // chosen from here on. print() can therefore test fromSearch_ alone.
    fromSearch_->setChecked(true);
    ui::setHint(layout_, QStringLiteral("Címkeív|A címkeív elrendezése !"));
    ui::setHint(first_, QStringLiteral("Első címke|A megkezdett ív első szabad címkéje !"));
    // Connected after the list is filled, because adding the first item to an empty combo box
    // already changes its index. The first call of layoutChosen() comes from showEvent().
    connect(layout_, &QComboBox::currentIndexChanged, this, [this] { layoutChosen(); });
    ui::EnterMovesFocus::install(this);
}

void BookLabelsWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    ui::runCommand([this] {
        searchCount_->setText(QStringLiteral("%1 könyvcím").arg(searchTitles().size()));
        day_->setDate(QDate::currentDate());
        const QString chosen = lending::readCirculationSettings(dm_.UniConnection2).labelLayout;
        layout_->setCurrentText(labelLayout(chosen).name);
        // setCurrentText() signals nothing when that layout is already the current one, so the
        // range is set here in either case, before the position goes back to 1.
        layoutChosen();
        first_->setValue(1);
    });
}

void BookLabelsWindow::layoutChosen() {
    // The spin box pulls its value into the new range: position 35 on the 4 x 10 sheet (40 labels)
    // becomes 24 when the 3 x 8 sheet is chosen.
    first_->setRange(1, labelLayout(layout_->currentText()).labelsPerSheet());
}

// Gives one title per row, repeats included; labelBooksOfTitles() drops the repeats. A query that
// is not open gives an empty list, so the count shows 0 and print() ends with its message.
QStringList BookLabelsWindow::searchTitles() const {
    QStringList titles;
    db::QueryDataset& query = dm_.Query_Konyv;
    if (!query.isOpen()) return titles;
    const int rows = query.recordCount();
    for (int row = 0; row < rows; ++row)
        titles << query.valueAt(row, QStringLiteral("CIM")).toString();
    return titles;
}

printing::PageModel BookLabelsWindow::print() {
    const std::vector<LabelBook> books =
        fromSearch_->isChecked() ? labelBooksOfTitles(dm_.UniConnection2, searchTitles())
                                 : labelBooksStoredOn(dm_.UniConnection2, day_->date());
    if (books.empty()) {
        dialogs_.attention(
            QStringLiteral("Nincs a feltételnek megfelelő könyv, nincs mit "
                           "nyomtatni !"));
        return {};
    }
    printing::PageModel pages =
        buildLabelSheets(books, labelLayout(layout_->currentText()), first_->value());
    previewer_.preview(pages, pages.title);
    return pages;
}

}  // namespace polcaro::circulation
