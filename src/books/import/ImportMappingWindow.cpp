/*
 * Shows one table row per spreadsheet column, with its title, a sample and a box to pick the book
 * field. setTable() fills the window before it is shown, and from then on the boxes themselves
 * hold the mapping: mapping() reads them each time instead of keeping a copy. next() closes the
 * window only when checkMapping() finds no problem, and accepted_ records that it was left this
 * way.
 */
#include "books/import/ImportMappingWindow.h"

#include "common/Dialogs.h"
#include "ui/GuardedCommand.h"
#include "ui/WindowStrip.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace polcaro::books {

namespace {
// ColumnCount stands last so that its value is the number of real columns, as the constructor
// needs.
enum Column { Title, Sample, Target, ColumnCount };

QTableWidgetItem* textItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Enabled alone means neither editable nor selectable; only the box in the third column reacts
    // to the user.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}
}  // namespace

ImportMappingWindow::ImportMappingWindow(Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent),
      dialogs_(dialogs),
      file_(new QLabel(this)),
      table_(new QTableWidget(0, ColumnCount, this)) {
    setWindowTitle(QStringLiteral("Könyvek betöltése táblázatból - oszlopok:"));
    auto* strip = new ui::WindowStrip(this);
    ui::onCommand(strip->addButton(QStringLiteral("Tovább"),
                                   QStringLiteral("A betöltendő könyvek előnézete !")),
                  &QPushButton::clicked, this, [this] { next(); });
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"),
                                   QStringLiteral("Kilépés a betöltésből !")),
                  &QPushButton::clicked, this, [this] { finish(); });

    table_->setHorizontalHeaderLabels({QStringLiteral("Oszlop a táblázatban"),
                                       QStringLiteral("Első sor"), QStringLiteral("Könyv mező")});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    auto* hint = new QLabel(
        QStringLiteral("Válassza ki, melyik oszlop melyik könyv mezőbe kerüljön "
                       "(a Cím megadása kötelező):"),
        this);
    hint->setContentsMargins(8, 6, 8, 0);
    file_->setContentsMargins(8, 6, 8, 0);
    layout->addWidget(file_);
    layout->addWidget(hint);
    layout->addWidget(table_, 1);
    resize(720, 520);
}

void ImportMappingWindow::setTable(const SheetTable& table, const ColumnMapping& mapping,
                                   const QString& fileName) {
    // Cleared on each filling, so a window used again does not still count as accepted from the
    // previous file.
    accepted_ = false;
    file_->setText(QStringLiteral("Fájl: %1 (%2 sor)").arg(fileName).arg(table.rows.size()));
    table_->setRowCount(int(table.titles.size()));
    // A table without rows gives an empty list, and value() then yields empty samples.
    const QStringList first = table.rows.empty() ? QStringList() : table.rows.front().cells;
    for (int c = 0; c < int(table.titles.size()); ++c) {
        table_->setItem(c, Title, textItem(table.titles[c]));
        QString sample = first.value(c);
        // Line breaks inside a cell become blanks, which keeps the sample on one line.
        sample.replace(QLatin1Char('\n'), QLatin1Char(' '));
        table_->setItem(c, Sample, textItem(sample.left(60)));
        auto* box = new QComboBox(table_);
        // The entry without a target must stay first, because setTarget() falls back to index 0.
        box->addItem(noTargetText(), QString());
        for (const ImportTarget& t : importTargets()) box->addItem(t.label, t.key);
        table_->setCellWidget(c, Target, box);
        // setTarget() finds the box through the table, so this has to follow setCellWidget().
        setTarget(c, mapping.value(c));
    }
    table_->resizeColumnsToContents();
    // Fits the contents within limits: a width of 90 becomes 160 and one of 400 becomes 260,
    // leaving room for the boxes.
    table_->setColumnWidth(Title, qBound(160, table_->columnWidth(Title), 260));
    table_->setColumnWidth(Sample, qBound(160, table_->columnWidth(Sample), 260));
}

// `column` is a column of the spreadsheet and therefore a row of this table. The result is null
// where no box has been set.
QComboBox* ImportMappingWindow::targetBox(int column) const {
    return qobject_cast<QComboBox*>(table_->cellWidget(column, Target));
}

void ImportMappingWindow::setTarget(int column, const QString& key) {
    // findData() returns -1 for a key not in the list, which qMax turns into the first entry.
    if (QComboBox* box = targetBox(column)) box->setCurrentIndex(qMax(0, box->findData(key)));
}

ColumnMapping ImportMappingWindow::mapping() const {
    ColumnMapping out;
    // Rows follow the spreadsheet's columns, so the position in the result is the column index
    // mappedRecords() expects.
    for (int c = 0; c < table_->rowCount(); ++c)
        out << (targetBox(c) ? targetBox(c)->currentData().toString() : QString());
    return out;
}

bool ImportMappingWindow::next() {
    const QString problem = checkMapping(mapping());
    if (!problem.isEmpty()) {
        dialogs_.attention(problem);
        return false;
    }
    // Set before closing, so that it already holds when the window's user gets control back.
    accepted_ = true;
    closeWindow();
    return true;
}

}  // namespace polcaro::books
