#include "lending/LendingWindow.h"

#include "database/ExactMatch.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/BookRows.h"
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
#include "ui/TypedList.h"
#include "ui/WindowStrip.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace polcaro::lending {

namespace {
const QString kBooksToLend = QStringLiteral("SVE = False and KVE = False");
}

struct TForm27::SavedFilter {
    db::Dataset::FilterState books;
};

TForm27::TForm27(db::TDataModule1& dataModule, Dialogs& dialogs,
                 printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dataModule),
      dialogs_(dialogs),
      previewer_(previewer),
      sheet_(std::make_unique<TQuickReport22>()),
      titleSearch_(makeField(this, 300)),
      isbnSearch_(makeField(this, 25)),
      grid_(new ui::DatasetGrid(this)),
      choose_(new QPushButton(QStringLiteral("Választ  /  Visszavon"), this)),
      chosenTitle_(makeField(this, 300, true)),
      chosenAuthor_(makeField(this, 150, true)),
      chosenIsbn_(makeField(this, 25, true)),
      chosenEdition_(makeField(this, 100, true)),
      number_(makeField(this, 25)),
      borrower_(new ui::TypedList(this)),
      condition_(makeField(this, 200)),
      takeAway_(makeField(this, 30)),
      notes_(makeNotes(this)),
      barcode_(makeField(this, 40)),
      dueDate_(makeField(this, 10, true)),
      bookCount_(new ui::RecordCountDisplay(QStringLiteral("Kölcsönözhető könyvek száma"), this)),
      lendingCount_(new ui::RecordCountDisplay(QStringLiteral("Kölcsönzések száma"), this)) {
    setObjectName(QStringLiteral("TForm27"));
    setWindowTitle(QStringLiteral("Könyvek kölcsönzése:"));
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
                  &QToolButton::clicked, this, [this] { refreshBooks(); });
    strip->addSpacing(12);
    strip->addWidget(bookCount_);
    strip->addWidget(lendingCount_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    auto* search = new QGridLayout;
    addCaptioned(search, 0, 0, QStringLiteral("Cím"), titleSearch_);
    addCaptioned(search, 0, 1, QStringLiteral("ISBN"), isbnSearch_);
    addCaptioned(search, 0, 2, QStringLiteral("Vonalkód"), barcode_);
    search->setColumnStretch(0, 3);
    search->setColumnStretch(1, 1);
    search->setColumnStretch(2, 1);
    barcode_->setObjectName(QStringLiteral("barcode"));
    barcode_->setProperty(ui::kOwnsEnterProperty, true);
    ui::setHint(barcode_, QStringLiteral("Vonalkód|Tagsági igazolvány vagy könyv vonalkódja !"));
    body->addLayout(search);

    grid_->setDataset(
        dm_.tbl_Konyv,
        {{QStringLiteral("CIM"), QStringLiteral("Cím"), 330},
         {QStringLiteral("SZERZO"), QStringLiteral("Szerző"), 200},
         {QStringLiteral("ISBN"), QStringLiteral("ISBN"), 120, Qt::AlignHCenter},
         {QStringLiteral("KIADAS"), QStringLiteral("Kiadás"), 90, Qt::AlignHCenter},
         {QStringLiteral("KIADEV"), QStringLiteral("Kiadás éve"), 80, Qt::AlignHCenter}});
    grid_->setEditable(false);
    grid_->setFocusPolicy(Qt::ClickFocus);  // not reached by Tab
    body->addWidget(grid_, 1);

    ui::setHint(choose_, QStringLiteral("Kölcsönzendő könyv kiválasztása !"));
    choose_->setAutoDefault(false);
    ui::onCommand(choose_, &QPushButton::clicked, this, [this] { choose(); });
    body->addWidget(choose_);

    auto* fields = new QGridLayout;
    addCaptioned(fields, 0, 0, QStringLiteral("Cím"), chosenTitle_, 2);
    addCaptioned(fields, 0, 2, QStringLiteral("Szerző"), chosenAuthor_, 2);
    addCaptioned(fields, 1, 0, QStringLiteral("ISBN"), chosenIsbn_);
    addCaptioned(fields, 1, 1, QStringLiteral("Kiadás"), chosenEdition_);
    addCaptioned(fields, 2, 0, QStringLiteral("Kölcs. személy - Tags. sz."), number_);
    addCaptioned(fields, 2, 1, QStringLiteral("Kölcsönző szem. neve"), borrower_, 3);
    addCaptioned(fields, 3, 0, QStringLiteral("Könyv állapota"), condition_, 2);
    addCaptioned(fields, 3, 2, QStringLiteral("Elvitel időpontja"), takeAway_);
    addCaptioned(fields, 3, 3, QStringLiteral("Lejárat napja"), dueDate_);
    addCaptioned(fields, 4, 0, QStringLiteral("Egyéb adatok"), notes_, 4);
    for (int c = 0; c < 4; ++c) fields->setColumnStretch(c, 1);
    body->addLayout(fields);
    layout->addLayout(body, 1);
    resize(900, 720);

    borrower_->lineEdit()->setMaxLength(150);
    borrower_->installEventFilter(this);
    borrower_->lineEdit()->installEventFilter(this);

    connect(titleSearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { searchBooks(QStringLiteral("CIM"), text); });
    connect(isbnSearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { searchBooks(QStringLiteral("ISBN"), text); });
    connect(number_, &QLineEdit::textEdited, this, [this] {
        keepBorrower_ = false;
        ui::runCommand([this] { membershipNumberTyped(); });
    });
    connect(borrower_->lineEdit(), &QLineEdit::textEdited, this, [this] { keepBorrower_ = false; });
    connect(takeAway_, &QLineEdit::textChanged, this, [this] { showDueDate(); });
    // The scanner's Enter: the field's own Enter handling would move the focus on, so the code
    // is taken here and the field emptied for the next scan.
    connect(barcode_, &QLineEdit::returnPressed, this, [this] {
        const QString code = barcode_->text();
        barcode_->clear();
        ui::runCommand([&] { scanned(code); });
    });

    bookCount_->follow(dm_, dm_.tbl_Konyv);
    lendingCount_->follow(dm_, dm_.tbl_Kolcsonzes);
    connect(&dm_, &db::TDataModule1::borrowerListFilled, this, &TForm27::fillBorrowers);
    connect(&dm_, &db::TDataModule1::borrowerStored, this, &TForm27::offerBorrower);
    ui::EnterMovesFocus::install(this);
}

TForm27::~TForm27() = default;

void TForm27::fillBorrowers(const QStringList& entries) {
    borrower_->clear();
    borrower_->addItems(entries);
    borrower_->setCurrentIndex(-1);
}

void TForm27::offerBorrower(const QString& entry) {
    // A person stored on a new installation, whose list started empty, can be lent to at once.
    ComboChoiceList list(borrower_, this);
    db::offerStoredValue(list, entry, db::EmptyList::Extended);
}

void TForm27::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    if (!saved_) {
        saved_ = std::make_unique<SavedFilter>();
        saved_->books = dm_.tbl_Konyv.filterState();
        dm_.tbl_Konyv.restoreFilterState({kBooksToLend, true});
    }
    updateCounters();
    dm_.tbl_Konyv.first();
    keepBorrower_ = false;
    readLendingPeriod();
    clearInput();
    titleSearch_->setFocus(Qt::OtherFocusReason);
}

void TForm27::readLendingPeriod() {
    lendingDays_ = readCirculationSettings(dm_.UniConnection2).lendingDays;
    showDueDate();
}

void TForm27::showDueDate() {
    const auto takenAway = readDateTimeText(takeAway_->text().trimmed());
    dueDate_->setText(takenAway && lendingDays_ > 0
                          ? dateText(lending::dueDate(takenAway->date(), lendingDays_))
                          : QString());
}

void TForm27::hideEvent(QHideEvent* event) {
    if (saved_) {
        const db::Dataset::FilterState books = saved_->books;
        saved_.reset();
        ui::runCommand([&] {
            releaseChosenBook();
            // The persons go back to their key order, in which the person windows show them.
            db::TableDataset& persons = dm_.tbl_Kosz;
            if (persons.isOpen() && persons.indexFieldNames() != persons.keyColumn())
                persons.setIndexFieldNames(persons.keyColumn());
            dm_.tbl_Konyv.restoreFilterState(books);
        });
    }
    ui::ModalWindow::hideEvent(event);
}

bool TForm27::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the name field: the popup of the list takes the focus without leaving it.
    if (event->type() == QEvent::FocusOut &&
        (watched == borrower_ || watched == borrower_->lineEdit()) &&
        !borrower_->view()->isVisible() && !borrower_->hasFocus())
        ui::runCommand([this] { borrowerLeft(); });
    return ui::ModalWindow::eventFilter(watched, event);
}

void TForm27::updateCounters() {
    bookCount_->setCount(dm_.tbl_Konyv.recordCount());
    lendingCount_->setCount(dm_.tbl_Kolcsonzes.recordCount());
}

void TForm27::clearInput() {
    for (QLineEdit* f : {titleSearch_, isbnSearch_}) {
        const QSignalBlocker block(f);
        f->clear();
    }
    clearChosenBook();
    number_->clear();
    borrower_->setCurrentIndex(-1);
    borrower_->setEditText(QString());
    notes_->clear();
    takeAway_->setText(dateTimeText(now()));
}

void TForm27::clearChosenBook() {
    for (QLineEdit* f : {chosenTitle_, chosenAuthor_, chosenIsbn_, chosenEdition_, condition_})
        f->clear();
    chosenYear_.clear();
    chosenBookId_ = 0;
}

void TForm27::releaseChosenBook() {
    if (dm_.tbl_Konyv.isEditing()) dm_.tbl_Konyv.cancel();
}

void TForm27::searchBooks(const QString& column, const QString& text) {
    ui::runCommand([&] {
        db::TableDataset& books = dm_.tbl_Konyv;
        if (books.indexFieldNames() != column) books.setIndexFieldNames(column);
        // An emptied search field goes back to the first book, as every search field does.
        if (text.isEmpty())
            books.first();
        else
            locatePrefix(dialogs_, books, column, text);
    });
}

void TForm27::discard() {
    keepBorrower_ = false;
    updateCounters();
    clearInput();
    releaseChosenBook();
    dm_.tbl_Konyv.first();
}

void TForm27::refreshBooks() {
    dm_.tbl_Konyv.refresh();
    updateCounters();
}

void TForm27::choose() {
    db::TableDataset& books = dm_.tbl_Konyv;
    books.refresh();
    if (!chosenTitle_->text().trimmed().isEmpty()) {
        clearChosenBook();
        releaseChosenBook();
        return;
    }
    // Editing an empty dataset would insert a row: an empty list chooses nothing.
    if (books.isEmpty() || !books.edit() || !books.isEditing()) {
        dialogs_.attention(QStringLiteral("A könyv nem választható !"));
        return;
    }
    chosenTitle_->setText(books.field(QStringLiteral("CIM")).asString());
    chosenAuthor_->setText(books.field(QStringLiteral("SZERZO")).asString());
    chosenIsbn_->setText(books.field(QStringLiteral("ISBN")).asString());
    chosenEdition_->setText(books.field(QStringLiteral("KIADAS")).asString());
    condition_->setText(books.field(QStringLiteral("ALLAPOT")).asString());
    chosenYear_ = books.field(QStringLiteral("KIADEV")).asString();
    chosenBookId_ = books.currentRowId();
}

void TForm27::membershipNumberTyped() {
    db::TableDataset& persons = dm_.tbl_Kosz;
    const QString column = QStringLiteral("TAGS_SZAM");
    if (persons.indexFieldNames() != column) persons.setIndexFieldNames(column);
    locatePrefix(dialogs_, persons, column, number_->text());
    if (persons.isEmpty()) return;
    borrower_->setEditText(db::TDataModule1::borrowerEntry(
        persons.field(QStringLiteral("NEV")).asString(), persons.field(column).asString()));
}

void TForm27::borrowerLeft() {
    db::TableDataset& persons = dm_.tbl_Kosz;
    const QString name = borrowerNamePart(borrower_->currentText());
    try {
        if (persons.indexFieldNames() != persons.keyColumn())
            persons.setIndexFieldNames(persons.keyColumn());
        if (persons.findKey(name))
            number_->setText(persons.field(QStringLiteral("TAGS_SZAM")).asString());
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
}

bool TForm27::store() {
    const QString title = chosenTitle_->text();
    const QString entry = borrower_->currentText();
    const QString takeAway = takeAway_->text();
    if (title.trimmed().isEmpty()) {
        dialogs_.attention(QStringLiteral("A könyv címe nincs megadva !"));
        return false;
    }
    if (entry.trimmed().isEmpty()) {
        dialogs_.attention(QStringLiteral("A kölcsönző személy neve nincs megadva !"));
        return false;
    }
    if (takeAway.trimmed().isEmpty()) {
        dialogs_.attention(QStringLiteral("Az elvitel időpontja nincs megadva !"));
        return false;
    }
    if (!readDateTimeText(takeAway.trimmed())) {
        dialogs_.attention(QStringLiteral("Hibás az elvitel időpontja (YYYY.MM.DD HH:MM:SS) !"));
        return false;
    }

    // The borrower, read again from the server, by the exact name (the column drops trailing
    // blanks).
    const QString name = borrowerNamePart(entry);
    QString stored = name;
    while (stored.endsWith(QLatin1Char(' '))) stored.chop(1);
    db::TableDataset& persons = dm_.tbl_Kosz;
    int person = -1;
    try {
        persons.refresh();
        person = persons.keyRow(stored);
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    if (person < 0) {
        dialogs_.attention(
            QStringLiteral("Nem található a kölcsönző személy az adatállományban !"));
        return false;
    }

    // On the day that `TAGS_ERV` names the membership has already expired; empty never expires.
    const QString validity = persons.valueAt(person, QStringLiteral("TAGS_ERV")).toString();
    if (!validity.trimmed().isEmpty()) {
        const std::optional<QDate> until = readDateText(validity);
        if (!until)
            throw std::runtime_error(
                QStringLiteral("'%1' nem érvényes dátum !").arg(validity).toStdString());
        if (now() > until->startOfDay()) {
            dialogs_.attention(
                QStringLiteral("A kölcsönző személy tagságának érvényessége lejárt (") + validity +
                QStringLiteral(") !"));
            return false;
        }
    }

    readLendingPeriod();
    if (dialogs_.ask(QStringLiteral("Kíván nyomtatni kölcsönzési lapot ?"))) {
        SheetData sheet;
        sheet.company = readCompanyName(dm_.tbl_Config, dialogs_);
        sheet.title = title;
        sheet.author = chosenAuthor_->text();
        sheet.isbn = chosenIsbn_->text();
        sheet.edition = chosenEdition_->text();
        sheet.year = chosenYear_;
        sheet.bookCondition = condition_->text();
        sheet.name = name;
        sheet.membershipNumber = number_->text();
        sheet.address = persons.valueAt(person, QStringLiteral("CIM")).toString();
        sheet.phone = persons.valueAt(person, QStringLiteral("TELEFON")).toString();
        sheet.takeAwayTime = takeAway;
        sheet.dueDate = dueDate_->text();
        sheet_->fillAndPreview(sheet, previewer_);
    }

    LendingRecord record;
    record.borrowerName = name;
    record.membershipNumber = number_->text();
    record.title = title;
    record.author = chosenAuthor_->text();
    record.isbn = chosenIsbn_->text();
    record.takeAwayTime = takeAway;
    record.condition = condition_->text();
    record.notes = storedNotes(notes_->toPlainText());
    record.bookId = chosenBookId_;
    LendOutcome outcome = LendOutcome::Lent;
    const Lending lending(dm_.UniConnection2);
    const bool done = runWithRetry(dm_.tbl_Konyv, db::FailedOperation::Post, [&] {
        outcome = lending.run(record);
        return true;
    });
    if (!done) return false;
    if (outcome == LendOutcome::AlreadyLent) {
        dialogs_.attention(QStringLiteral("A könyv már kölcsönözve van !"));
        return false;
    }
    if (outcome == LendOutcome::Ambiguous) {
        dialogs_.attention(db::ambiguousTitleMessage(title));
        return false;
    }
    if (outcome == LendOutcome::BookMissing) {
        dialogs_.attention(QStringLiteral("A könyv adatrekordja nem szerkeszthető !"));
        return false;
    }
    if (outcome == LendOutcome::LimitReached) {
        dialogs_.attention(
            QStringLiteral("A kölcsönző személynél már %1 kölcsönzött könyv van, ennyi a "
                           "kölcsönzési korlát: több könyvet nem kölcsönözhet !")
                .arg(lending.terms().loanLimit.value_or(0)));
        return false;
    }

    // The lent book leaves the list; the new lending joins the lending list's view. Only the
    // rows of the lent title changed, so only they are read again.
    releaseChosenBook();
    dm_.tbl_Kolcsonzes.refreshKey(title);
    dm_.tbl_Konyv.refreshKey(title);
    updateCounters();
    // A borrower chosen by a scanned card stays for the next scanned book.
    const QString keptNumber = number_->text();
    const QString keptEntry = borrower_->currentText();
    lendingDays_ = lending.terms().lendingDays;
    clearInput();
    if (keepBorrower_) {
        number_->setText(keptNumber);
        borrower_->setEditText(keptEntry);
        barcode_->setFocus(Qt::OtherFocusReason);
    }
    dm_.tbl_Konyv.first();
    return true;
}

bool TForm27::scanned(const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty()) return false;
    // A membership number first: a card always chooses its borrower.
    QVariantList params;
    const QString card = db::indexedExactMatch(QStringLiteral("`TAGS_SZAM`"), code, params);
    QSqlQuery person = dm_.UniConnection2.exec(
        QStringLiteral("SELECT `NEV`, `TAGS_SZAM` FROM `KOSZ` WHERE ") + card +
            QStringLiteral(" LIMIT 1"),
        params, QStringLiteral("lookup"));
    if (person.next()) {
        number_->setText(person.value(1).toString());
        borrower_->setEditText(db::TDataModule1::borrowerEntry(person.value(0).toString(),
                                                               person.value(1).toString()));
        keepBorrower_ = true;
        return true;
    }
    if (const auto id = readCopyCode(code)) return scannedBook(*id, code);
    dialogs_.attention(QStringLiteral("Ismeretlen vonalkód: ") + code +
                       QStringLiteral(" (nincs ilyen tagsági számú személy vagy könyv) !"));
    return false;
}

bool TForm27::scannedBook(qint64 bookRowId, const QString& code) {
    const std::optional<BookRow> book = readBookRow(dm_.UniConnection2, bookRowId);
    if (!book) {
        dialogs_.attention(QStringLiteral("Ismeretlen vonalkód: ") + code +
                           QStringLiteral(" (nincs ilyen tagsági számú személy vagy könyv) !"));
        return false;
    }
    if (book->discarded) {
        dialogs_.attention(QStringLiteral("A könyv selejtezve van, nem kölcsönözhető !"));
        return false;
    }
    if (book->lent) {
        dialogs_.attention(QStringLiteral("A könyv már kölcsönözve van !"));
        return false;
    }
    // The scanned book becomes the chosen one, held as "Választ" holds it.
    releaseChosenBook();
    clearChosenBook();
    db::TableDataset& books = dm_.tbl_Konyv;
    if (books.indexFieldNames() != books.keyColumn()) books.setIndexFieldNames(books.keyColumn());
    if (books.findKey(book->title)) books.edit();
    chosenTitle_->setText(book->title);
    chosenAuthor_->setText(book->author);
    chosenIsbn_->setText(book->isbn);
    chosenEdition_->setText(book->edition);
    condition_->setText(book->condition);
    chosenYear_ = book->year;
    return true;
}

}  // namespace polcaro::lending
