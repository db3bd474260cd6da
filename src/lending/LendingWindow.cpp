/*
 * Runs the lending desk: the user picks or scans a book, names a borrower and a take-away time,
 * and store() turns the fields into a lending. The typed membership number and the borrower's name
 * fill each other in through the shared persons dataset, whose sort order changes with the
 * direction of the search. store() checks the input, offers the printed sheet, and only then runs
 * the Lending transaction, after which lists, counters and fields are brought up to date.
 * keepBorrower_ links scans together, so that one card can serve several books in a row.
 */
#include "lending/LendingWindow.h"

#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/BookRows.h"
#include "database/DataModule.h"
#include "database/ExactMatch.h"
#include "lending/Circulation.h"
#include "lending/LendingForm.h"
#include "lending/LendingOperations.h"
#include "lending/LendingSheet.h"
#include "lending/LendingSupport.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/TypedList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <stdexcept>

namespace polcaro::lending {

namespace {
// A book has to be neither discarded nor lent to be listed, so a title just lent drops out once
// its rows are read again.
const QString kBooksToLend = QStringLiteral("SVE = False and KVE = False");

// Describes this desk to the DeskWindow base. The dataset is given as a pointer to a member of the
// data module, so the description needs no module object.
DeskLook lendingDesk() {
    DeskLook look;
    look.objectName = QStringLiteral("TForm27");
    look.caption = QStringLiteral("Könyvek kölcsönzése:");
    look.dataset = &db::TDataModule1::tbl_Konyv;
    look.filter = kBooksToLend;
    look.titleColumn = QStringLiteral("CIM");
    look.secondColumn = QStringLiteral("ISBN");
    look.secondCaption = QStringLiteral("ISBN");
    look.barcodeHint = QStringLiteral("Vonalkód|Tagsági igazolvány vagy könyv vonalkódja !");
    look.chooseHint = QStringLiteral("Kölcsönzendő könyv kiválasztása !");
    look.notChoosable = QStringLiteral("A könyv nem választható !");
    look.firstCount = QStringLiteral("Kölcsönözhető könyvek száma");
    look.secondCount = QStringLiteral("Kölcsönzések száma");
    return look;
}

}  // namespace

// The base class is built first from lendingDesk(), so the shared fields, grid and counters exist
// when the body places them. The constructor then adds what only lending needs: edition, borrower
// list and due date.
TForm27::TForm27(db::TDataModule1& dataModule, Dialogs& dialogs,
                 printing::ReportPreviewer& previewer, QWidget* parent)
    : DeskWindow(lendingDesk(), dataModule, dialogs, previewer, parent),
      sheet_(std::make_unique<TQuickReport22>()),
      chosenEdition_(makeField(this, 100, true)),
      borrower_(new ui::TypedList(this)),
      dueDate_(makeField(this, 10, true)) {
    grid().setDataset(
        dm_.tbl_Konyv,
        {{QStringLiteral("CIM"), QStringLiteral("Cím"), 330},
         {QStringLiteral("SZERZO"), QStringLiteral("Szerző"), 200},
         {QStringLiteral("ISBN"), QStringLiteral("ISBN"), 120, Qt::AlignHCenter},
         {QStringLiteral("KIADAS"), QStringLiteral("Kiadás"), 90, Qt::AlignHCenter},
         {QStringLiteral("KIADEV"), QStringLiteral("Kiadás éve"), 80, Qt::AlignHCenter}});

    QGridLayout* f = fields();
    addCaptioned(f, 0, 0, QStringLiteral("Cím"), chosenTitle(), 2);
    addCaptioned(f, 0, 2, QStringLiteral("Szerző"), chosenAuthor(), 2);
    addCaptioned(f, 1, 0, QStringLiteral("ISBN"), chosenIsbn());
    addCaptioned(f, 1, 1, QStringLiteral("Kiadás"), chosenEdition_);
    addCaptioned(f, 2, 0, QStringLiteral("Kölcs. személy - Tags. sz."), membershipNumber());
    addCaptioned(f, 2, 1, QStringLiteral("Kölcsönző szem. neve"), borrower_, 3);
    addCaptioned(f, 3, 0, QStringLiteral("Könyv állapota"), condition(), 2);
    addCaptioned(f, 3, 2, QStringLiteral("Elvitel időpontja"), takeAwayTime());
    addCaptioned(f, 3, 3, QStringLiteral("Lejárat napja"), dueDate_);
    addCaptioned(f, 4, 0, QStringLiteral("Egyéb adatok"), notes(), 4);
    resize(900, 720);

    borrower_->lineEdit()->setMaxLength(150);
    // The list and its inner line edit are both watched, because the focus can leave through
    // either of them.
    borrower_->installEventFilter(this);
    borrower_->lineEdit()->installEventFilter(this);

    // textEdited fires for the user's typing only. When a scan or borrowerLeft sets the number by
    // setText, no search starts and a kept borrower is not dropped.
    connect(membershipNumber(), &QLineEdit::textEdited, this, [this] {
        keepBorrower_ = false;
        ui::runCommand([this] { membershipNumberTyped(); });
    });
    connect(borrower_->lineEdit(), &QLineEdit::textEdited, this, [this] { keepBorrower_ = false; });
    // textChanged, unlike textEdited, also fires when the program sets the time, so the due date
    // follows in both cases.
    connect(takeAwayTime(), &QLineEdit::textChanged, this, [this] { showDueDate(); });

    bookCount().follow(dm_, dm_.tbl_Konyv);
    lendingCount().follow(dm_, dm_.tbl_Kolcsonzes);
    connect(&dm_, &db::TDataModule1::borrowerListFilled, this, &TForm27::fillBorrowers);
    connect(&dm_, &db::TDataModule1::borrowerStored, this, &TForm27::offerBorrower);
    finishDesk({titleSearch(), isbnSearch(), chooseButton(), chosenTitle(), chosenAuthor(),
                chosenIsbn(), chosenEdition_, membershipNumber(), borrower_, condition(),
                takeAwayTime(), notes(), barcode(), dueDate_});
}

TForm27::~TForm27() = default;

void TForm27::fillBorrowers(const QStringList& entries) {
    borrower_->clear();
    borrower_->addItems(entries);
    // A QComboBox selects its first item when items are added to an empty list; without this line
    // the first person would appear as the chosen borrower.
    borrower_->setCurrentIndex(-1);
}

void TForm27::offerBorrower(const QString& entry) {
    // A person stored on a new installation, whose list started empty, can be lent to at once.
    ComboChoiceList list(borrower_, this);
    db::offerStoredValue(list, entry, db::EmptyList::Extended);
}

void TForm27::opening() {
    // A borrower kept from an earlier card scan must not carry over into a newly opened window.
    keepBorrower_ = false;
    readLendingPeriod();
}

// Reads the period from the shared settings and redraws the due date, which depends on it.
void TForm27::readLendingPeriod() {
    lendingDays_ = readCirculationSettings(dm_.UniConnection2).lendingDays;
    showDueDate();
}

// The field stays empty while the time cannot be read or the period is not positive. With 14 days,
// a take-away on the 1st shows the 15th.
void TForm27::showDueDate() {
    const auto takenAway = readDateTimeText(takeAwayTime()->text().trimmed());
    dueDate_->setText(takenAway && lendingDays_ > 0
                          ? dateText(lending::dueDate(takenAway->date(), lendingDays_))
                          : QString());
}

void TForm27::closing() {
    // The persons go back to their key order, in which the person windows show them.
    db::TableDataset& persons = dm_.tbl_Kosz;
    // membershipNumberTyped may have left the persons sorted by TAGS_SZAM; the comparison avoids
    // setting an order that is already in force.
    if (persons.isOpen() && persons.indexFieldNames() != persons.keyColumn())
        persons.setIndexFieldNames(persons.keyColumn());
}

bool TForm27::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the name field: the popup of the list takes the focus without leaving it.
    if (event->type() == QEvent::FocusOut &&
        (watched == borrower_ || watched == borrower_->lineEdit()) &&
        !borrower_->view()->isVisible() && !borrower_->hasFocus())
        ui::runCommand([this] { borrowerLeft(); });
    // The event is passed on in every case, so the widgets still handle their own loss of focus.
    return ui::ModalWindow::eventFilter(watched, event);
}

void TForm27::updateCounters() {
    bookCount().setCount(dm_.tbl_Konyv.recordCount());
    lendingCount().setCount(dm_.tbl_Kolcsonzes.recordCount());
}

void TForm27::clearBorrower() {
    borrower_->setCurrentIndex(-1);
    borrower_->setEditText(QString());
}

void TForm27::clearChosen() {
    DeskWindow::clearChosen();
    chosenEdition_->clear();
    chosenYear_.clear();
    // 0 means that no row is named by identity, and Lending then finds the book by its title.
    chosenBookId_ = 0;
}

void TForm27::clearInput() {
    // Clearing the input also ends a series of scans, so the next lending starts without a kept
    // borrower.
    keepBorrower_ = false;
    DeskWindow::clearInput();
}

void TForm27::refresh() {
    dm_.tbl_Konyv.refresh();
    updateCounters();
}

// Copies the current book of the list into the fields. Edition and condition become editable or
// visible text, while the year and the row's identity have no field and are kept in members until
// store() needs them.
void TForm27::showChosen() {
    db::TableDataset& books = dm_.tbl_Konyv;
    chosenTitle()->setText(books.field(QStringLiteral("CIM")).asString());
    chosenAuthor()->setText(books.field(QStringLiteral("SZERZO")).asString());
    chosenIsbn()->setText(books.field(QStringLiteral("ISBN")).asString());
    chosenEdition_->setText(books.field(QStringLiteral("KIADAS")).asString());
    condition()->setText(books.field(QStringLiteral("ALLAPOT")).asString());
    chosenYear_ = books.field(QStringLiteral("KIADEV")).asString();
    // The identity lets store() lend exactly this row when several books share the title.
    chosenBookId_ = books.currentRowId();
}

void TForm27::membershipNumberTyped() {
    db::TableDataset& persons = dm_.tbl_Kosz;
    const QString column = QStringLiteral("TAGS_SZAM");
    // locatePrefix stops at the first match in the dataset's order, so sorting by number makes it
    // the lowest number that begins with the typed text.
    if (persons.indexFieldNames() != column) persons.setIndexFieldNames(column);
    locatePrefix(dialogs_, persons, column, membershipNumber()->text());
    // Without any person there is no current row whose fields could be read.
    if (persons.isEmpty()) return;
    borrower_->setEditText(db::TDataModule1::borrowerEntry(
        persons.field(QStringLiteral("NEV")).asString(), persons.field(column).asString()));
}

// The counterpart of membershipNumberTyped: takes the name part of the entry, finds the person by
// key and fills in the membership number.
void TForm27::borrowerLeft() {
    db::TableDataset& persons = dm_.tbl_Kosz;
    const QString name = borrowerNamePart(borrower_->currentText());
    try {
        // findKey searches by the key column, so the order that a number search may have left is
        // put back first.
        if (persons.indexFieldNames() != persons.keyColumn())
            persons.setIndexFieldNames(persons.keyColumn());
        if (persons.findKey(name))
            membershipNumber()->setText(persons.field(QStringLiteral("TAGS_SZAM")).asString());
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
}

// Answers true only when the lending was stored. The steps run from cheap to binding: empty
// fields, the time's format, the borrower's existence and validity, the optional sheet, the
// transaction, and last the refresh. Each refusal returns early and leaves the input in place for
// correction.
bool TForm27::store() {
    const QString title = chosenTitle()->text();
    const QString entry = borrower_->currentText();
    const QString takeAway = takeAwayTime()->text();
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
    // Stays -1 when the refresh or the search throws, so a failed read stops the lending just as
    // an unknown name does.
    int person = -1;
    try {
        // The refresh comes before the search so that persons added or changed at another
        // workstation are seen.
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
        // A validity that is filled in but unreadable ends the lending with an exception, before
        // anything is printed or stored.
        if (!until)
            throw std::runtime_error(
                QStringLiteral("'%1' nem érvényes dátum !").arg(validity).toStdString());
        // The comparison is with the start of the named day: a validity of the 10th refuses from
        // just after midnight on the 10th, so the 9th is the last full day.
        if (now() > until->startOfDay()) {
            dialogs_.attention(
                QStringLiteral("A kölcsönző személy tagságának érvényessége lejárt (") + validity +
                QStringLiteral(") !"));
            return false;
        }
    }

    // The settings are shared and may have changed since the window opened. Reading them here,
    // before the sheet is filled, also renews the due date text that the sheet copies.
    readLendingPeriod();
    // The transaction starts only after the preview has closed, so the time the user spends on it
    // does not lengthen the transaction.
    if (dialogs_.ask(QStringLiteral("Kíván nyomtatni kölcsönzési lapot ?"))) {
        SheetData sheet;
        sheet.company = readCompanyName(dm_.tbl_Config, dialogs_);
        sheet.title = title;
        sheet.author = chosenAuthor()->text();
        sheet.isbn = chosenIsbn()->text();
        sheet.edition = chosenEdition_->text();
        sheet.year = chosenYear_;
        sheet.bookCondition = condition()->text();
        sheet.name = name;
        sheet.membershipNumber = membershipNumber()->text();
        // In KOSZ the column CIM is the address, not a title.
        sheet.address = persons.valueAt(person, QStringLiteral("CIM")).toString();
        sheet.phone = persons.valueAt(person, QStringLiteral("TELEFON")).toString();
        sheet.takeAwayTime = takeAway;
        sheet.dueDate = dueDate_->text();
        sheet_->fillAndPreview(sheet, previewer_);
    }

    LendingRecord record;
    record.borrowerName = name;
    record.membershipNumber = membershipNumber()->text();
    record.title = title;
    record.author = chosenAuthor()->text();
    record.isbn = chosenIsbn()->text();
    record.takeAwayTime = takeAway;
    record.condition = condition()->text();
    record.notes = storedNotes(notes()->toPlainText());
    record.bookId = chosenBookId_;
    // Set inside the operation by reference. A refusal such as AlreadyLent is a normal result, not
    // a database failure, so the operation still answers true and no retry question appears; a
    // repeated run overwrites the earlier outcome. done is false only when the handler gave the
    // operation up.
    LendOutcome outcome = LendOutcome::Lent;
    const Lending lending(dm_.UniConnection2);
    const bool done = runWithRetry(dm_.tbl_Konyv, db::FailedOperation::Post, [&] {
        outcome = lending.run(record);
        return true;
    });
    if (!done) return false;
    // These refusals return before releaseHeld() and emptyFields(), so the chosen book and the
    // typed data remain as they were.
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
    releaseHeld();
    dm_.tbl_Kolcsonzes.refreshKey(title);
    dm_.tbl_Konyv.refreshKey(title);
    updateCounters();
    // A borrower chosen by a scanned card stays for the next scanned book.
    const QString keptNumber = membershipNumber()->text();
    const QString keptEntry = borrower_->currentText();
    // The transaction read the settings itself; taking over its value keeps the window's next due
    // date in step with what was just applied.
    lendingDays_ = lending.terms().lendingDays;
    emptyFields();
    if (keepBorrower_) {
        // The texts were copied before emptyFields() because it empties these fields. Setting them
        // by program does not fire textEdited, so keepBorrower_ stays true for the book after this
        // one.
        membershipNumber()->setText(keptNumber);
        borrower_->setEditText(keptEntry);
        barcode()->setFocus(Qt::OtherFocusReason);
    }
    dm_.tbl_Konyv.first();
    return true;
}

// Tells a card from a book by trying them in turn: first an exact membership number, then a copy
// code that readCopyCode can turn into a row id. A code that is neither gets the message and
// false.
bool TForm27::scanned(const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty()) return false;
    // A membership number first: a card always chooses its borrower.
    QVariantList params;
    const QString card = db::indexedExactMatch(QStringLiteral("`TAGS_SZAM`"), code, params);
    // Asks the server directly instead of searching tbl_Kosz, which leaves that dataset's order
    // and position alone.
    QSqlQuery person = dm_.UniConnection2.exec(
        QStringLiteral("SELECT `NEV`, `TAGS_SZAM` FROM `KOSZ` WHERE ") + card +
            QStringLiteral(" LIMIT 1"),
        params, QStringLiteral("lookup"));
    if (person.next()) {
        membershipNumber()->setText(person.value(1).toString());
        borrower_->setEditText(db::TDataModule1::borrowerEntry(person.value(0).toString(),
                                                               person.value(1).toString()));
        // Holds the borrower across lendings until the user edits the number or the name, the
        // input is cleared, or the window opens again.
        keepBorrower_ = true;
        return true;
    }
    if (const auto id = readCopyCode(code)) return scannedBook(*id, code);
    dialogs_.attention(QStringLiteral("Ismeretlen vonalkód: ") + code +
                       QStringLiteral(" (nincs ilyen tagsági számú személy vagy könyv) !"));
    return false;
}

// Makes a scanned book the chosen one. The row is read by its id from the server, not from the
// list, because the list's filter hides lent and discarded books and could not say why one is
// refused.
bool TForm27::scannedBook(qint64 bookRowId, const QString& code) {
    const std::optional<BookRow> book = readBookRow(dm_.UniConnection2, bookRowId);
    // All refusals come before the current choice is released, so a failed scan leaves the book
    // chosen earlier untouched.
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
    releaseHeld();
    clearChosen();
    db::TableDataset& books = dm_.tbl_Konyv;
    // findKey needs the key order; the user may have sorted the list by another column.
    if (books.indexFieldNames() != books.keyColumn()) books.setIndexFieldNames(books.keyColumn());
    // The fields below are filled from the row just read, so they do not depend on whether the
    // list contains the title.
    if (books.findKey(book->title)) books.edit();
    chosenTitle()->setText(book->title);
    chosenAuthor()->setText(book->author);
    chosenIsbn()->setText(book->isbn);
    chosenEdition_->setText(book->edition);
    condition()->setText(book->condition);
    chosenYear_ = book->year;
    return true;
}

}  // namespace polcaro::lending
