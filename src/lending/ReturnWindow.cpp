/*
 * Runs the desk where lent books are taken back. A lending is picked in the grid or by a scanned
 * copy code; showChosen copies its row into the fields and remembers the value of every column.
 * store checks the fields, reads the book by its title, offers a sheet filled from the fields,
 * finds the remembered row again and runs the Return operation on it. clearChosen forgets the
 * remembered row, after which findChosenLending answers false until another lending is chosen.
 */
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
#include "ui/RecordCountDisplay.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace polcaro::lending {

namespace {

// Shared by the desk's settings and by store, which shows it when the chosen lending's row can't
// be found again.
const QString kNotChoosable = QStringLiteral("A kölcsönzött könyv nem választható !");

// Its result goes to the DeskWindow constructor, which runs before the members of TForm29 exist,
// so this is a free function that uses none of them.
DeskLook returnDesk() {
    DeskLook look;
    look.objectName = QStringLiteral("TForm29");
    look.caption = QStringLiteral("Kölcsönzött könyvek visszavétele:");
    look.dataset = &db::TDataModule1::tbl_Kolcsonzes;
    look.filter = TForm29::openLendingsFilter();
    look.restored = {&db::TDataModule1::tbl_Konyv};
    look.titleColumn = QStringLiteral("KONYV_CIM");
    look.secondColumn = QStringLiteral("ELVITEL_DATIDOP");
    look.secondCaption = QStringLiteral("Kölcsönzés időpontja");
    look.barcodeHint = QStringLiteral("Vonalkód|A visszahozott könyv vonalkódja !");
    look.chooseHint = QStringLiteral("Kölcsönzés kiválasztása !");
    look.notChoosable = kNotChoosable;
    look.firstCount = QStringLiteral("Kölcsönzött könyvek száma");
    look.secondCount = QStringLiteral("Nyitott kölcsönzések száma");
    look.numberReadOnly = true;
    return look;
}

}  // namespace

QString TForm29::openLendingsFilter() {
    return QStringLiteral("SELEJTEZVE = False and STORNVA = False and VISSZAH_DATIDOP = ''");
}

TForm29::TForm29(db::TDataModule1& dataModule, Dialogs& dialogs,
                 printing::ReportPreviewer& previewer, QWidget* parent)
    : DeskWindow(returnDesk(), dataModule, dialogs, previewer, parent),
      sheet_(std::make_unique<TQuickReport30>()),
      borrower_(makeField(this, 180, true)) {
    grid().setDataset(
        dm_.tbl_Kolcsonzes,
        {{QStringLiteral("KONYV_CIM"), QStringLiteral("Cím"), 250},
         {QStringLiteral("KONYV_ISBN"), QStringLiteral("ISBN"), 100, Qt::AlignHCenter},
         {QStringLiteral("KONYV_SZERZO"), QStringLiteral("Szerző"), 150},
         {QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("Kölcsönzés időpontja"), 135},
         dueDates_.column(),
         {QStringLiteral("KINEK_NEV"), QStringLiteral("Kölcsönző neve"), 130},
         {QStringLiteral("KINEK_TAGS_SZAM"), QStringLiteral("Tagsági szám"), 95,
          Qt::AlignHCenter}});

    QGridLayout* f = fields();
    addCaptioned(f, 0, 0, QStringLiteral("Cím"), chosenTitle(), 2);
    addCaptioned(f, 0, 2, QStringLiteral("Szerző"), chosenAuthor());
    addCaptioned(f, 0, 3, QStringLiteral("ISBN"), chosenIsbn());
    addCaptioned(f, 1, 0, QStringLiteral("Kölcs. személy - Tags. sz."), membershipNumber());
    addCaptioned(f, 1, 1, QStringLiteral("Kölcsönző szem. neve"), borrower_, 3);
    addCaptioned(f, 2, 0, QStringLiteral("Könyv állapota"), condition(), 3);
    addCaptioned(f, 2, 3, QStringLiteral("Visszavétel időpontja"), returnTime());
    addCaptioned(f, 3, 0, QStringLiteral("Egyéb adatok"), notes(), 4);
    resize(900, 700);

    openLendingsCount().follow(dm_, dm_.tbl_Kolcsonzes);
    finishDesk({titleSearch(), timeSearch(), chooseButton(), chosenTitle(), chosenAuthor(),
                chosenIsbn(), membershipNumber(), borrower_, condition(), returnTime(), notes(),
                barcode()});
}

TForm29::~TForm29() = default;

void TForm29::opening() {
    dueDates_.readPeriod(dm_.UniConnection2);
}

void TForm29::updateCounters() {
    // The books that are out now, whatever the filter of the book dataset.
    int lent = 0;
    // A failed query is reported and the counter then shows 0; the open lendings are still
    // counted, because that number comes from the dataset and not from this query.
    try {
        lent = lentBookCount(dm_.UniConnection2);
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    lentBooksCount().setCount(lent);
    openLendingsCount().setCount(dm_.tbl_Kolcsonzes.recordCount());
}

// Names and values are emptied together because findChosenLending pairs them by index. showChosen
// only appends, so without this the next lending's columns would land behind the old ones and the
// comparison would mix two rows.
void TForm29::clearChosen() {
    DeskWindow::clearChosen();
    chosenColumns_.clear();
    chosenValues_.clear();
}

void TForm29::clearBorrower() {
    borrower_->clear();
}

// The datasets are read again before the counters, since the count of open lendings is taken from
// the records of the lendings dataset.
void TForm29::refresh() {
    dm_.tbl_Kolcsonzes.refresh();
    dm_.tbl_Konyv.refresh();
    updateCounters();
}

// Works on the dataset's current row, so the caller must have made the wanted lending current
// first.
void TForm29::showChosen() {
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    const auto text = [&](const char* column) {
        return lendings.field(QLatin1String(column)).asString();
    };
    chosenTitle()->setText(text("KONYV_CIM"));
    chosenAuthor()->setText(text("KONYV_SZERZO"));
    chosenIsbn()->setText(text("KONYV_ISBN"));
    condition()->setText(text("ELVITEL_ALLAPOT"));
    borrower_->setText(db::TDataModule1::borrowerEntry(text("KINEK_NEV"), text("KINEK_TAGS_SZAM")));
    membershipNumber()->setText(text("KINEK_TAGS_SZAM"));
    notes()->setPlainText(memoNotes(text("EGYEB")));
    // Takes every column of the table, not just those shown in the grid: the full set of values is
    // what findChosenLending uses to recognise the row, and fillSheet takes the take-away time
    // from it.
    for (const db::FieldInfo& f : lendings.fields()) {
        chosenColumns_ << f.name;
        chosenValues_ << lendings.valueAt(lendings.currentRow(), f.name);
    }
}

// Goes from the copy code to the book's row, from its title to the open lending, and then chooses
// that lending as if it were picked in the grid. Blank input is ignored without a message.
bool TForm29::scanned(const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty()) return false;
    // A code that can't be read gives no id, and an id may have no book; both leave `book` empty
    // and end in the same message.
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
    // Read again before the search, so that a lending stored since the last read can be found and
    // one returned meanwhile is not.
    lendings.refresh();
    const int row = lendings.rowOf({QStringLiteral("KONYV_CIM")}, {book->title});
    if (row < 0) {
        dialogs_.attention(QStringLiteral("A könyvnek nincs nyitott kölcsönzése: ") + book->title +
                           QStringLiteral(" !"));
        return false;
    }
    // The earlier choice is dropped and its edit state cancelled before the current row moves,
    // because a chosen row is held in edit state.
    clearChosen();
    if (lendings.isEditing()) lendings.cancel();
    lendings.setCurrentRow(row);
    chooseCurrent();
    // The title field serves as the answer: showChosen fills it when the row is chosen.
    return !chosenTitle()->text().isEmpty();
}

// Tries the cheap check first, the current row if it is still in edit state, and then a search by
// all remembered values. On success the chosen row is current, which the Return operation in store
// relies on.
bool TForm29::findChosenLending() {
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    if (chosenColumns_.isEmpty()) return false;
    // Still held in edit state: the current row, when it still has the values it was chosen
    // with (compared on that row alone, not by a search through every row).
    if (lendings.isEditing()) {
        bool same = true;
        // Stops at the first column that differs, as `same` is part of the loop condition.
        for (qsizetype i = 0; i < chosenColumns_.size() && same; ++i)
            same = lendings.valueAt(lendings.currentRow(), chosenColumns_[i]) == chosenValues_[i];
        if (same) return true;
    }
    if (lendings.isEditing()) lendings.cancel();
    // All columns must match, so a lending with any value changed since it was chosen is not
    // found, and store refuses the return.
    const int row = lendings.rowOf(chosenColumns_, chosenValues_);
    // The order matters: a negative row, meaning not found, never reaches setCurrentRow.
    return row >= 0 && lendings.setCurrentRow(row);
}

// Edition and year come from the book's row as parameters, because this desk has no fields for
// them. The rest is taken from the fields, the remembered values, the configuration and the
// person's row.
void TForm29::fillSheet(const QString& edition, const QString& year) {
    SheetData sheet;
    sheet.company = readCompanyName(dm_.tbl_Config, dialogs_);
    sheet.title = chosenTitle()->text();
    sheet.author = chosenAuthor()->text();
    sheet.isbn = chosenIsbn()->text();
    sheet.edition = edition;
    sheet.year = year;
    sheet.bookCondition = condition()->text();
    sheet.name = borrower_->text();
    sheet.membershipNumber = membershipNumber()->text();
    // The borrower field holds name and membership number in one entry, while the persons are
    // looked up by name alone. Trailing spaces are cut one by one before the lookup.
    QString name = borrowerNamePart(borrower_->text());
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    try {
        // With no such person, or after a database error, address and phone stay empty and the
        // sheet is still previewed.
        const int person = dm_.tbl_Kosz.keyRow(name);
        if (person >= 0) {
            sheet.address = dm_.tbl_Kosz.valueAt(person, QStringLiteral("CIM")).toString();
            sheet.phone = dm_.tbl_Kosz.valueAt(person, QStringLiteral("TELEFON")).toString();
        }
    } catch (const db::DbError&) {
        dialogs_.attention(QStringLiteral("Hiba történt !!!"));
    }
    // The desk doesn't show the take-away time in a field of its own, so it is read from the
    // remembered values. An index of -1 leaves it empty on the sheet.
    const qsizetype takeAway = chosenColumns_.indexOf(QStringLiteral("ELVITEL_DATIDOP"));
    if (takeAway >= 0) sheet.takeAwayTime = chosenValues_[takeAway].toString();
    sheet.returnTime = returnTime()->text();
    sheet_->fillAndPreview(sheet, previewer_);
}

// Each failed check shows its message and returns before anything is written, leaving the fields
// as they are for correction.
bool TForm29::store() {
    const QString title = chosenTitle()->text();
    const QString returned = returnTime()->text();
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

    // Done after the sheet question and directly before the write, so that the chosen lending is
    // the current row when the operation runs, even if the grid stood elsewhere.
    if (!findChosenLending()) {
        dialogs_.attention(kNotChoosable);
        return false;
    }
    ReturnRecord record;
    record.returnTime = returned;
    record.condition = condition()->text();
    record.notes = storedNotes(notes()->toPlainText());
    db::TableDataset& lendings = dm_.tbl_Kolcsonzes;
    // Declared outside the lambda so that its refusal can still be read once runWithRetry has come
    // back.
    Return operation(lendings);
    const bool done = runWithRetry(dm_.tbl_Konyv, db::FailedOperation::Edit,
                                   [&] { return operation.run(record); });
    if (!done) {
        // An empty refusal means the operation gave no reason of its own, and no message is added
        // here.
        if (!operation.refusal().isEmpty()) dialogs_.attention(operation.refusal());
        return false;
    }

    // The returned lending has left the grid; the book is back among those to lend. Only the
    // book's rows changed, so only they are read again.
    updateCounters();
    emptyFields();
    // `title` is the copy taken at the start of store, so it still names the returned book after
    // emptyFields.
    dm_.tbl_Konyv.refreshKey(title);
    dm_.tbl_Konyv.first();
    return true;
}

}  // namespace polcaro::lending
