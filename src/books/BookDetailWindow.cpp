/*
 * Shows the current row of `Query_Konyv` in full and carries out the search and print commands
 * shared with the browse window. The constructor lays out one read-only edit per entry of
 * bookFields() and keeps it in `fields_` under its column name, by which showRow() later fetches
 * the value. Signals of the query drive the display: a row change or a close leads to showRow(), a
 * refresh to showCount(). While hidden the window ignores them, and showEvent() brings it up to
 * date.
 */
#include "books/BookDetailWindow.h"

#include "books/BookBrowseQuery.h"
#include "books/BookFields.h"
#include "books/BookListReport.h"
#include "books/BookSheetReport.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "printing/FormattedDatasetSource.h"
#include "ui/EnterMovesFocus.h"
#include "ui/GuardedCommand.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace polcaro::books {

// --- Shared actions ------------------------------------------------------------------------

void BookBrowseActions::search() {
    searchBooks(query_, dialogs_, ui::askSearchText(dialogs_));
}

void BookBrowseActions::printSheet() {
    // The sheet is one object kept between prints, so it has to be filled from the current row
    // before each preview.
    sheet_.fill(query_);
    sheet_.preview(previewer_);
}

void BookBrowseActions::printList() {
    // No filling step is needed here: the list template was built on the query itself.
    list_.preview(previewer_);
}

// --- Window --------------------------------------------------------------------------------

TForm51::TForm51(db::TDataModule1& dm, Dialogs& dialogs, BookBrowseActions& actions,
                 QWidget* parent)
    : ui::ModalWindow(parent),
      query_(dm.Query_Konyv),
      dialogs_(dialogs),
      actions_(actions),
      navigator_(new ui::RecordNavigator(query_, ui::RecordNavigator::browseButtons(), this)),
      lent_(new ui::RecordCountDisplay(QStringLiteral("Kölcsönözve"), this)),
      discarded_(new ui::RecordCountDisplay(QStringLiteral("Selejtezve"), this)),
      count_(new ui::RecordCountDisplay(this)),
      pages_(new QTabWidget(this)),
      description_(new QPlainTextEdit(this)),
      photo_(new ui::PhotoBox(QSize(292, 292), this)) {
    setObjectName(QStringLiteral("TForm51"));
    setWindowTitle(QStringLiteral("Könyv adatok:"));
    resize(980, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    ui::onCommand(
        strip->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    ui::onCommand(strip->addButton(QStringLiteral(" N"),
                                   QStringLiteral("Nyomtat|Könyv adatainak nyomtatása !"), true),
                  &QPushButton::clicked, this, [this] { actions_.printSheet(); });
    ui::onCommand(strip->addButton(QStringLiteral(" L "),
                                   QStringLiteral("Listáz|Könyv adatok listázása !"), true),
                  &QPushButton::clicked, this, [this] { actions_.printList(); });
    strip->addSpacing(12);
    lent_->setText({});
    discarded_->setText({});
    strip->addWidget(lent_);
    strip->addWidget(discarded_);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    // The page of the book windows: their fields and places, every one read-only.
    auto* data = new QWidget(pages_);
    auto* grid = new QGridLayout(data);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int lastRow = 0;
    for (const BookField& f : bookFields()) {
        auto* caption = new QLabel(f.label, data);
        auto* edit = new QLineEdit(data);
        edit->setReadOnly(true);
        edit->setObjectName(f.column);
        caption->setBuddy(edit);
        // A pair takes two grid columns, caption then edit. `span` counts pairs, and a wide edit
        // also covers the caption columns it passes: pair 1 with span 2 puts the caption in column
        // 2 and the edit in columns 3 to 5, as 2 * 2 - 1 = 3.
        grid->addWidget(caption, f.row, f.pair * 2, Qt::AlignRight);
        grid->addWidget(edit, f.row, f.pair * 2 + 1, 1, f.span * 2 - 1);
        fields_.insert(f.column, edit);
        lastRow = qMax(lastRow, f.row);
    }
    // Columns 1, 3 and 5 hold the edits and share the spare width; the captions keep their natural
    // size.
    for (int c = 1; c < 6; c += 2) grid->setColumnStretch(c, 1);
    // The empty row below the last field takes the spare height, which keeps the fields together
    // at the top.
    grid->setRowStretch(lastRow + 1, 1);
    pages_->addTab(data, QStringLiteral("Könyv adatok"));

    auto* more = new QWidget(pages_);
    auto* moreLayout = new QGridLayout(more);
    moreLayout->addWidget(new QLabel(QStringLiteral("Leírás"), more), 0, 0);
    moreLayout->addWidget(new QLabel(QStringLiteral("Fotó"), more), 0, 1);
    description_->setReadOnly(true);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moreLayout->addWidget(description_, 1, 0);
    moreLayout->addWidget(photo_, 1, 1, Qt::AlignTop);
    moreLayout->setColumnStretch(0, 1);
    pages_->addTab(more, QStringLiteral("Leírás és fotó"));
    layout->addWidget(pages_, 1);
    ui::EnterMovesFocus::install(this);

    // Each showRow() asks for the row's photo as well, so a hidden window skips that work.
    connect(&query_, &db::Dataset::dataChange, this, [this] {
        if (isVisible()) showRow();
    });
    // After a close showRow() finds no row and empties the fields instead of leaving the last book
    // on screen.
    connect(&query_, &db::Dataset::afterClose, this, [this] {
        if (isVisible()) showRow();
    });
    connect(&query_, &db::Dataset::afterRefresh, this, [this] {
        if (isVisible()) showCount();
    });
}

void TForm51::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    pages_->setCurrentIndex(0);
    showCount();
    showRow();
}

void TForm51::search() {
    actions_.search();
    showCount();
    showRow();
}

void TForm51::showCount() {
    // Only an open query is asked for its count; a closed one shows 0.
    count_->setCount(query_.isOpen() ? query_.recordCount() : 0);
}

void TForm51::showRow() {
    // An open query can still have no current row, for example after a search without a match;
    // every text is then empty.
    const bool hasRow = query_.isOpen() && query_.currentRow() >= 0;
    static const printing::ValueFormats flags = printing::flagFormats(QStringLiteral("Konyv"));
    auto text = [&](const QString& column) {
        if (!hasRow) return QString();
        const QVariant v = query_.value(column);
        // The flags come from the server as numbers.
        return flags.contains(column) ? printing::flagText(v) : printing::fieldText(v);
    };
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        it.value()->setText(text(it.key()));
        // setText() leaves the cursor at the end, where a long title would show only its tail.
        it.value()->setCursorPosition(0);
    }
    lent_->setText(text(QStringLiteral("KVE")));
    discarded_->setText(text(QStringLiteral("SVE")));
    description_->setPlainText(text(QStringLiteral("LEIRAS")));
    QByteArray bytes;
    // A failed read leaves `bytes` empty: the error is shown, the texts already set stay, and the
    // photo box is handed no photo.
    try {
        bytes = readCurrentBookPhoto(query_);
    } catch (const db::DbError& e) {
        dialogs_.error(e.text());
    }
    QString reason;
    if (!photo_->setStoredBytes(bytes, &reason)) dialogs_.error(reason);
}

QString TForm51::fieldText(const QString& column) const {
    const QLineEdit* edit = fields_.value(column);
    // An unknown column gives a null pointer from the hash, hence the test.
    return edit ? edit->text() : QString();
}

QString TForm51::countText() const {
    return count_->countText();
}

QString TForm51::lentText() const {
    return lent_->countText();
}

QString TForm51::discardedText() const {
    return discarded_->countText();
}

}  // namespace polcaro::books
