#include "lending/ReturnWindow.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/Circulation.h"
#include "lending/LendingForm.h"
#include "lending/LendingOperations.h"
#include "lending/LendingSheet.h"
#include "lending/LendingSupport.h"
#include "ui/DatasetGrid.h"
#include "ui/EnterMovesFocus.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace polcaro::lending {

namespace {
const QString kNotChoosable = QStringLiteral("A kölcsönzött könyv nem választható !");
}

struct TForm29::Saved {
    db::Dataset::FilterState books;
    db::Dataset::FilterState lendings;
};

QString TForm29::openLendingsFilter() {
    return QStringLiteral("SELEJTEZVE = False and STORNVA = False and VISSZAH_DATIDOP = ''");
}

TForm29::TForm29(db::TDataModule1& dataModule, Dialogs& dialogs,
                 printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dataModule),
      dialogs_(dialogs),
      previewer_(previewer),
      sheet_(std::make_unique<TQuickReport30>()),
      titleSearch_(makeField(this, 300)),
      timeSearch_(makeField(this, 25)),
      grid_(new ui::DatasetGrid(this)),
      choose_(new QPushButton(QStringLiteral("Választ  /  Visszavon"), this)),
      chosenTitle_(makeField(this, 300, true)),
      chosenAuthor_(makeField(this, 150, true)),
      chosenIsbn_(makeField(this, 25, true)),
      number_(makeField(this, 25, true)),
      borrower_(makeField(this, 180, true)),
      condition_(makeField(this, 200)),
      returnTime_(makeField(this, 30)),
      notes_(makeNotes(this)),
      barcode_(makeField(this, 40)),
      lentBooks_(new ui::RecordCountDisplay(QStringLiteral("Kölcsönzött könyvek száma"), this)),
      openLendings_(
          new ui::RecordCountDisplay(QStringLiteral("Nyitott kölcsönzések száma"), this)) {
    setObjectName(QStringLiteral("TForm29"));
    setWindowTitle(QStringLiteral("Kölcsönzött könyvek visszavétele:"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* strip = new ui::WindowStrip(this);
    ui::onCommand(
        strip->addButton(QStringLiteral("Tárol"), QStringLiteral("Megadott adatok tárolása !")),
        &QPushButton::clicked, this, [this] { store(); });
    ui::onCommand(
        strip->addButton(QStringLiteral("Elvet"), QStringLiteral("Megadott adatok elvetése !")),
        &QPushButton::clicked, this, [this] { discard(); });
    ui::onCommand(addRefreshButton(strip, QStringLiteral("Frissítés|Könyv adatok frissítése !")),
                  &QToolButton::clicked, this, [this] { refresh(); });
    strip->addSpacing(12);
    strip->addWidget(lentBooks_);
    strip->addWidget(openLendings_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    auto* search = new QGridLayout;
    addCaptioned(search, 0, 0, QStringLiteral("Cím"), titleSearch_);
    addCaptioned(search, 0, 1, QStringLiteral("Kölcsönzés időpontja"), timeSearch_);
    addCaptioned(search, 0, 2, QStringLiteral("Vonalkód"), barcode_);
    search->setColumnStretch(0, 3);
    search->setColumnStretch(1, 1);
    search->setColumnStretch(2, 1);
    barcode_->setObjectName(QStringLiteral("barcode"));
    barcode_->setProperty(ui::kOwnsEnterProperty, true);
    ui::setHint(barcode_, QStringLiteral("Vonalkód|A visszahozott könyv vonalkódja !"));
    connect(barcode_, &QLineEdit::returnPressed, this, [this] {
        const QString code = barcode_->text();
        barcode_->clear();
        ui::runCommand([&] { scanned(code); });
    });
    body->addLayout(search);

    grid_->setDataset(
        dm_.tbl_Kolcsonzes,
        {{QStringLiteral("KONYV_CIM"), QStringLiteral("Cím"), 250},
         {QStringLiteral("KONYV_ISBN"), QStringLiteral("ISBN"), 100, Qt::AlignHCenter},
         {QStringLiteral("KONYV_SZERZO"), QStringLiteral("Szerző"), 150},
         {QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("Kölcsönzés időpontja"), 135},
         dueDates_.column(),
         {QStringLiteral("KINEK_NEV"), QStringLiteral("Kölcsönző neve"), 130},
         {QStringLiteral("KINEK_TAGS_SZAM"), QStringLiteral("Tagsági szám"), 95,
          Qt::AlignHCenter}});
    grid_->setEditable(false);
    grid_->setFocusPolicy(Qt::ClickFocus);  // not reached by Tab
    body->addWidget(grid_, 1);

    ui::setHint(choose_, QStringLiteral("Kölcsönzés kiválasztása !"));
    choose_->setAutoDefault(false);
    ui::onCommand(choose_, &QPushButton::clicked, this, [this] { choose(); });
    body->addWidget(choose_);

    auto* fields = new QGridLayout;
    addCaptioned(fields, 0, 0, QStringLiteral("Cím"), chosenTitle_, 2);
    addCaptioned(fields, 0, 2, QStringLiteral("Szerző"), chosenAuthor_);
    addCaptioned(fields, 0, 3, QStringLiteral("ISBN"), chosenIsbn_);
    addCaptioned(fields, 1, 0, QStringLiteral("Kölcs. személy - Tags. sz."), number_);
    addCaptioned(fields, 1, 1, QStringLiteral("Kölcsönző szem. neve"), borrower_, 3);
    addCaptioned(fields, 2, 0, QStringLiteral("Könyv állapota"), condition_, 3);
    addCaptioned(fields, 2, 3, QStringLiteral("Visszavétel időpontja"), returnTime_);
    addCaptioned(fields, 3, 0, QStringLiteral("Egyéb adatok"), notes_, 4);
    for (int c = 0; c < 4; ++c) fields->setColumnStretch(c, 1);
    body->addLayout(fields);
    layout->addLayout(body, 1);
    resize(900, 700);

    connect(titleSearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { searchLendings(QStringLiteral("KONYV_CIM"), text); });
    connect(timeSearch_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchLendings(QStringLiteral("ELVITEL_DATIDOP"), text);
    });
    openLendings_->follow(dm_, dm_.tbl_Kolcsonzes);
    ui::EnterMovesFocus::install(this);
}

TForm29::~TForm29() = default;

void TForm29::showEvent(QShowEvent* event) {
    dueDates_.readPeriod(dm_.UniConnection2);
    ui::ModalWindow::showEvent(event);
    if (!saved_) {
        saved_ = std::make_unique<Saved>();
        saved_->books = dm_.tbl_Konyv.filterState();
        saved_->lendings = dm_.tbl_Kolcsonzes.filterState();
        dm_.tbl_Kolcsonzes.restoreFilterState({openLendingsFilter(), true});
    }
    updateCounters();
    dm_.tbl_Konyv.first();
    clearInput();
    titleSearch_->setFocus(Qt::OtherFocusReason);
}

void TForm29::hideEvent(QHideEvent* event) {
    if (saved_) {
        const Saved saved = *saved_;
        saved_.reset();
        ui::runCommand([&] {
            release();
            if (dm_.tbl_Konyv.isEditing()) dm_.tbl_Konyv.cancel();
            dm_.tbl_Konyv.restoreFilterState(saved.books);
            dm_.tbl_Kolcsonzes.restoreFilterState(saved.lendings);
        });
    }
    ui::ModalWindow::hideEvent(event);
}

void TForm29::updateCounters() {
    // The books that are out now, whatever the filter of the book dataset.
    int lent = 0;
    try {
        lent = lentBookCount(dm_.UniConnection2);
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    lentBooks_->setCount(lent);
    openLendings_->setCount(dm_.tbl_Kolcsonzes.recordCount());
}

void TForm29::clearInput() {
    for (QLineEdit* f : {titleSearch_, timeSearch_}) {
        const QSignalBlocker block(f);
        f->clear();
    }
    clearChosenLending();
    number_->clear();
    borrower_->clear();
    notes_->clear();
    returnTime_->setText(dateTimeText(now()));
}

void TForm29::clearChosenLending() {
    for (QLineEdit* f : {chosenTitle_, chosenAuthor_, chosenIsbn_, condition_}) f->clear();
    chosenColumns_.clear();
    chosenValues_.clear();
}

void TForm29::release() {
    if (dm_.tbl_Kolcsonzes.isEditing()) dm_.tbl_Kolcsonzes.cancel();
}

void TForm29::searchLendings(const QString& column, const QString& text) {
    ui::runCommand([&] {
        db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
        if (lendings.indexFieldNames() != column) lendings.setIndexFieldNames(column);
        // An emptied search field goes back to the first lending, as every search field does.
        if (text.isEmpty())
            lendings.first();
        else
            locatePrefix(dialogs_, lendings, column, text);
    });
}

void TForm29::discard() {
    updateCounters();
    clearInput();
    release();
    if (dm_.tbl_Konyv.isEditing()) dm_.tbl_Konyv.cancel();
    dm_.tbl_Konyv.first();
}

void TForm29::refresh() {
    dm_.tbl_Kolcsonzes.refresh();
    dm_.tbl_Konyv.refresh();
    updateCounters();
}

void TForm29::choose() {
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    lendings.refresh();
    if (!chosenTitle_->text().trimmed().isEmpty()) {
        // Releasing keeps the borrower and the notes.
        clearChosenLending();
        release();
        return;
    }
    chooseCurrentLending();
}

void TForm29::chooseCurrentLending() {
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    // Editing an empty dataset would insert a row: an empty grid chooses nothing.
    if (lendings.isEmpty() || !lendings.edit() || !lendings.isEditing()) {
        dialogs_.attention(kNotChoosable);
        return;
    }
    const auto text = [&](const char* column) {
        return lendings.field(QLatin1String(column)).asString();
    };
    chosenTitle_->setText(text("KONYV_CIM"));
    chosenAuthor_->setText(text("KONYV_SZERZO"));
    chosenIsbn_->setText(text("KONYV_ISBN"));
    condition_->setText(text("ELVITEL_ALLAPOT"));
    borrower_->setText(db::TDataModule1::borrowerEntry(text("KINEK_NEV"), text("KINEK_TAGS_SZAM")));
    number_->setText(text("KINEK_TAGS_SZAM"));
    notes_->setPlainText(memoNotes(text("EGYEB")));
    for (const db::FieldInfo& f : lendings.fields()) {
        chosenColumns_ << f.name;
        chosenValues_ << lendings.valueAt(lendings.currentRow(), f.name);
    }
}

bool TForm29::scanned(const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty()) return false;
    const std::optional<qint64> id = readCopyCode(code);
    const std::optional<BookRow> book =
        id ? readBookRow(dm_.UniConnection2, *id) : std::optional<BookRow>();
    if (!book) {
        dialogs_.attention(QStringLiteral("Ismeretlen vonalkód: ") + code +
                           QStringLiteral(" (nincs ilyen könyv) !"));
        return false;
    }
    // The open lending of the scanned book (the grid shows only open lendings).
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    lendings.refresh();
    const int row = lendings.rowOf({QStringLiteral("KONYV_CIM")}, {book->title});
    if (row < 0) {
        dialogs_.attention(QStringLiteral("A könyvnek nincs nyitott kölcsönzése: ") + book->title +
                           QStringLiteral(" !"));
        return false;
    }
    clearChosenLending();
    release();
    lendings.setCurrentRow(row);
    chooseCurrentLending();
    return !chosenTitle_->text().isEmpty();
}

bool TForm29::findChosenLending() {
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    if (chosenColumns_.isEmpty()) return false;
    // Still held in edit state: the current row, when it still has the values it was chosen
    // with (compared on that row alone, not by a search through every row).
    if (lendings.isEditing()) {
        bool same = true;
        for (qsizetype i = 0; i < chosenColumns_.size() && same; ++i)
            same = lendings.valueAt(lendings.currentRow(), chosenColumns_[i]) == chosenValues_[i];
        if (same) return true;
    }
    release();
    const int row = lendings.rowOf(chosenColumns_, chosenValues_);
    return row >= 0 && lendings.setCurrentRow(row);
}

void TForm29::fillSheet(const QString& edition, const QString& year) {
    SheetData sheet;
    sheet.company = readCompanyName(dm_.tbl_Config, dialogs_);
    sheet.title = chosenTitle_->text();
    sheet.author = chosenAuthor_->text();
    sheet.isbn = chosenIsbn_->text();
    sheet.edition = edition;
    sheet.year = year;
    sheet.bookCondition = condition_->text();
    sheet.name = borrower_->text();
    sheet.membershipNumber = number_->text();
    QString name = borrowerNamePart(borrower_->text());
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    try {
        const int person = dm_.tbl_Kosz.keyRow(name);
        if (person >= 0) {
            sheet.address = dm_.tbl_Kosz.valueAt(person, QStringLiteral("CIM")).toString();
            sheet.phone = dm_.tbl_Kosz.valueAt(person, QStringLiteral("TELEFON")).toString();
        }
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    const qsizetype takeAway = chosenColumns_.indexOf(QStringLiteral("ELVITEL_DATIDOP"));
    if (takeAway >= 0) sheet.takeAwayTime = chosenValues_[takeAway].toString();
    sheet.returnTime = returnTime_->text();
    sheet_->fillAndPreview(sheet, previewer_);
}

bool TForm29::store() {
    const QString title = chosenTitle_->text();
    const QString returned = returnTime_->text();
    if (title.trimmed().isEmpty()) {
        dialogs_.attention(QStringLiteral("A könyv címe nincs megadva !"));
        return false;
    }
    if (returned.trimmed().isEmpty()) {
        dialogs_.attention(QStringLiteral("A visszavétel időpontja nincs megadva !"));
        return false;
    }
    if (!readDateTimeText(returned.trimmed())) {
        dialogs_.attention(QStringLiteral("Hibás a visszavétel időpontja (YYYY.MM.DD HH:MM:SS) !"));
        return false;
    }
    // The book by the lending's title, exactly; one retitled or deleted since is not found.
    BookFacts book;
    try {
        book = readBook(dm_.UniConnection2, title);
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    if (!book.found) {
        dialogs_.attention(QStringLiteral("A könyv adatrekordja nem szerkeszthető !"));
        return false;
    }
    if (dialogs_.ask(QStringLiteral("Kíván nyomtatni visszavételezési lapot ?")))
        fillSheet(book.edition, book.year);

    if (!findChosenLending()) {
        dialogs_.attention(kNotChoosable);
        return false;
    }
    ReturnRecord record;
    record.returnTime = returned;
    record.condition = condition_->text();
    record.notes = storedNotes(notes_->toPlainText());
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    Return operation(lendings);
    const bool done = runWithRetry(dm_.tbl_Konyv, db::FailedOperation::Edit,
                                   [&] { return operation.run(record); });
    if (!done) {
        if (!operation.refusal().isEmpty()) dialogs_.attention(operation.refusal());
        return false;
    }

    // The returned lending has left the grid; the book is back among those to lend. Only the
    // book's rows changed, so only they are read again.
    updateCounters();
    clearInput();
    dm_.tbl_Konyv.refreshKey(title);
    dm_.tbl_Konyv.first();
    return true;
}

}  // namespace polcaro::lending
