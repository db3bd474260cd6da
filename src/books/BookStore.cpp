/*
 * Carries out the changes to the book table and the lists that feed its fields. A new book passes
 * the input checks, the conversion and a title test, then is inserted under a title claim and a
 * transaction, and only after that are its list values added. Changing and retitling first find
 * the opened book again through goToOpened, because the rows may have been read anew since the
 * window opened. The methods share tbl_Konyv with its current row and edit state, so each must
 * leave no foreign edit pending before it moves. Refusals come back as message texts, while
 * database errors mostly travel on as exceptions.
 */
#include "books/BookStore.h"

#include "books/BookFields.h"
#include "database/BookRows.h"
#include "database/DataModule.h"
#include "database/NameClaim.h"
#include "database/RowIdentity.h"

#include <QSqlQuery>

namespace polcaro::books {

namespace {
const QString kTitle = QStringLiteral("CIM");
const QString kLent = QStringLiteral("KVE");
}  // namespace

// Touches only the columns in the list; one left out by convertBookInput keeps what the row holds.
// The table must already be in insert or edit state.
void BookStore::write(db::TableDataset& table, const BookValues& values) const {
    for (const auto& [column, value] : values.columns) table.field(column).setValue(value);
}

// Stores one row per title, all or none: the commit is reached only when every post succeeded.
// insertNewTitle calls it inside a transaction of its own on the same connection and commits that
// one afterwards.
bool BookStore::insertBooks(const QStringList& titles, const BookValues& values,
                            const QByteArray& photo) {
    db::TableDataset& t = dm_.tbl_Konyv;
    bool stored = false;
    {
        db::Transaction transaction(dm_.UniConnection2);
        try {
            stored = true;
            for (const QString& title : titles) {
                if (!t.append()) {
                    stored = false;
                    break;
                }
                write(t, values);
                // Set after write(), so a CIM among the values cannot replace the numbered title
                // of this copy.
                t.field(kTitle).setString(title);
                t.field(QStringLiteral("SVE")).setBoolean(false);
                t.field(kLent).setBoolean(false);
                if (!photo.isEmpty()) t.field(QStringLiteral("FOTO")).setBytes(photo);
                if (!t.post()) {
                    // Ends the insert that post() did not complete, so the table is not left in
                    // edit state when the loop stops.
                    t.cancel();
                    stored = false;
                    break;
                }
            }
            if (stored) transaction.commit();
        } catch (...) {
            if (t.isEditing()) t.cancel();
            stored = false;
            // The copies stored before the failure were rolled back with the transaction.
            try {
                // A failure to read the rows again is swallowed, so that the exception passed on
                // is the one that stopped the store.
                t.refresh();
            } catch (...) {
            }
            throw;
        }
    }
    // Rows stored before a copy was given up went with the rollback: read the table again.
    if (!stored) t.refresh();
    return stored;
}

// Nothing is written until the input has passed the checks, been converted and got its titles. The
// caller sees success in `done`; a store given up on the way leaves `done` unset and the message
// empty.
NewBookOutcome BookStore::storeNewBook(const BookInput& input, const QByteArray& photo) {
    NewBookOutcome outcome;
    outcome.message = checkBookInput(input);
    if (!outcome.message.isEmpty()) return outcome;
    const std::optional<BookValues> values =
        convertBookInput(input, EmptyNumbers::StoreNull, &outcome.message);
    if (!values) return outcome;
    bool taken = false;
    try {
        taken = dm_.tbl_Konyv.keyRow(input.title()) >= 0;
    } catch (const db::DbError&) {
        // A failed lookup is reported but does not stop the store: `taken` stays false, and
        // insertNewTitle tests the title again under its claim.
        dm_.dialogs().attention(QStringLiteral("Hiba történt !!!"));
    }
    if (taken) {
        outcome.message = titleTakenText();
        return outcome;
    }
    const std::optional<QStringList> titles =
        bookTitles(input.title(), input.copies, &outcome.message);
    if (!titles) return outcome;
    switch (insertNewTitle(input.title(), *titles, *values, photo)) {
    case NewBookResult::Stored:
        break;
    case NewBookResult::TitleTaken:
        outcome.message = titleTakenText();
        return outcome;
    case NewBookResult::GivenUp:
        return outcome;
    }
    // Runs after the books are committed, so a list value that cannot be added does not undo them.
    outcome.addedListValues = addListValues(input);
    outcome.done = true;
    return outcome;
}

NewBookResult BookStore::insertNewTitle(const QString& typedTitle, const QStringList& titles,
                                        const BookValues& values, const QByteArray& photo) {
    // The claim outlives the transaction: another workstation's check of the title runs after
    // this store's commit.
    db::NameClaim claim(dm_.UniConnection2, QStringLiteral("Konyv"), typedTitle);
    // Held in an optional so that rolledBack can end it before the refresh. Otherwise it would
    // last until the return, and the refresh would still run inside it.
    std::optional<db::Transaction> transaction(std::in_place, dm_.UniConnection2);
    // Tested while the claim is held; testing before it would leave a gap in which another
    // workstation could store the same title.
    if (claim.taken(kTitle)) return NewBookResult::TitleTaken;
    // Whatever was stored inside the transaction goes with its rollback: the rows are read
    // again only after it.
    const auto rolledBack = [&] {
        transaction.reset();
        dm_.tbl_Konyv.refresh();
    };
    bool stored = false;
    try {
        stored = insertBooks(titles, values, photo);
        if (stored) transaction->commit();
    } catch (...) {
        rolledBack();
        throw;
    }
    if (!stored) {
        rolledBack();
        return NewBookResult::GivenUp;
    }
    return NewBookResult::Stored;
}

QString BookStore::goneMessage() {
    return QStringLiteral(
        "A könyvet időközben egy másik munkaállomás törölte vagy más címre "
        "módosította, ezért az adatokat nem tároltuk !");
}

// Makes the opened book the current row and returns an empty text, or returns the reason why it
// cannot. With an identity the row is found by it and must still bear the title the user saw. With
// id 0 the title is all there is to go by.
QString BookStore::goToOpened(const OpenedBook& book, const QString& goneMessage) {
    db::TableDataset& t = dm_.tbl_Konyv;
    int row = -1;
    if (book.id != 0) {
        row = t.rowOfId(book.id);
        // Retitled elsewhere: no longer the book the user sees.
        if (row >= 0 && t.valueAt(row, kTitle).toString() != book.title) row = -1;
    } else {
        // Rows without identities that share the title cannot be told apart: the operation
        // would not know which one it writes.
        if (!t.hasRowIdentity() && db::bookRowsWithTitle(dm_.UniConnection2, book.title) > 1)
            return db::ambiguousTitleMessage(book.title);
        const int current = t.currentRow();
        // A current row that already bears the title is kept; keyRow searches only when it does
        // not, so the position does not move without need.
        row = current >= 0 && t.valueAt(current, kTitle).toString() == book.title
                  ? current
                  : t.keyRow(book.title);
    }
    if (row < 0) return goneMessage;
    if (row != t.currentRow() && !t.setCurrentRow(row)) return goneMessage;
    return {};
}

BookOutcome BookStore::storeOpened(const OpenedBook& book, const BookValues& values,
                                   const std::optional<QByteArray>& photo) {
    db::TableDataset& t = dm_.tbl_Konyv;
    if (!t.hasRowIdentity() && db::bookRowsWithTitle(dm_.UniConnection2, book.title) > 1)
        return {false, db::ambiguousTitleMessage(book.title)};
    // The row in edit state is the opened one unless the rows were read again meanwhile.
    const bool opened = t.isEditing() && (book.id != 0 ? t.currentRowId() == book.id
                                                       : t.field(kTitle).asString() == book.title);
    if (!opened) {
        // This edit belongs to some other row. It is dropped before the move, so the values are
        // not written there.
        if (t.isEditing()) t.cancel();
        const QString refusal = goToOpened(book, goneMessage());
        if (!refusal.isEmpty()) return {false, refusal};
    }
    // When edit or post is given up, the result is false with an empty message, unlike the
    // refusals above.
    return {storeCurrent(values, photo), {}};
}

// Joins an edit already pending or starts one. A post that returns false is not cancelled here, so
// ending that edit is left to the caller.
bool BookStore::storeCurrent(const BookValues& values, const std::optional<QByteArray>& photo) {
    db::TableDataset& t = dm_.tbl_Konyv;
    if (!t.isEditing() && !t.edit()) return false;
    write(t, values);
    // Without a value the stored photo stays as it is; an empty array is a value and is written.
    if (photo) t.field(QStringLiteral("FOTO")).setBytes(*photo);
    return t.post();
}

// Adds the typed texts that their lists do not hold yet and returns only those stored, as list
// number and text. Each list stands alone: when one row cannot be added, the loop goes on with the
// next.
std::vector<std::pair<int, QString>> BookStore::addListValues(const BookInput& input) {
    std::vector<std::pair<int, QString>> added;
    const QStringList& columns = listColumns();
    for (int list = 1; list <= int(columns.size()); ++list) {
        // List numbers start at 1 and the columns at 0, so the order of listColumns() must match
        // the numbering of bookListTable(): list 1 belongs to columns[0].
        const QString text = input.text(columns[list - 1]);
        // Blanks matter only for this test; the text is looked up and stored as typed.
        if (text.trimmed().isEmpty()) continue;
        db::TableDataset& table = *dm_.bookListTable(list);
        bool present = false;
        try {
            present = table.keyRow(text) >= 0;
        } catch (const db::DbError&) {
            dm_.dialogs().attention(QStringLiteral("Hiba történt !!!"));
        }
        if (present) continue;
        if (!table.append()) continue;
        table.field(table.keyColumn()).setString(text);
        if (!table.post()) {
            table.cancel();
            continue;
        }
        added.emplace_back(list, text);
    }
    return added;
}

// Looks at the row the table stands on, so the caller must have positioned it first.
bool BookStore::currentIsLent() {
    db::TableDataset& t = dm_.tbl_Konyv;
    // A set flag settles it without asking the server; a clear one may be out of date.
    if (t.field(kLent).asBoolean()) return true;
    // Another workstation may have lent it since the rows were read: ask the server too. The
    // lendings of this row, and those of its title that name no row.
    const bool linked =
        t.hasRowIdentity() &&
        db::hasColumn(dm_.UniConnection2, QStringLiteral("Kolcsonzes"), db::lentBookIdColumn());
    return db::openLendingExists(dm_.UniConnection2, t.field(kTitle).asString(), t.currentRowId(),
                                 linked);
}

// Checks the title itself first, then claims it, finds the row and changes only CIM. Every return
// before the commit leaves the transaction uncommitted, so the new title is not kept.
BookOutcome BookStore::retitle(const OpenedBook& book, const QString& newTitle) {
    db::TableDataset& t = dm_.tbl_Konyv;
    if (newTitle.trimmed().isEmpty()) return {false, QStringLiteral("A cím megadása kötelező !")};
    // The comparison is exact: a change of case or one added blank passes as a new title here.
    if (newTitle == book.title)
        return {false, QStringLiteral("Az új cím nem tér el az eredetitől !")};
    if (newTitle.size() > kTitleLength)
        return {false, QStringLiteral("A cím legfeljebb %1 karakter lehet !").arg(kTitleLength)};
    // The new title is claimed before the transaction and kept until after it, so another
    // workstation storing or retitling to it at the same moment finds this one's row.
    db::NameClaim claim(dm_.UniConnection2, QStringLiteral("Konyv"), newTitle);
    db::Transaction transaction(dm_.UniConnection2);
    if (claim.taken(kTitle))
        return {false, QStringLiteral("Már szerepel ilyen című könyv az adatállományban !")};
    QString refusal;
    try {
        // Drops unsaved changes of a pending edit, which the post below would otherwise store
        // together with the title.
        if (t.isEditing()) t.cancel();
        refusal = goToOpened(book, QStringLiteral("Nem található az eredeti rekord !"));
    } catch (const db::DbError&) {
        dm_.dialogs().attention(QStringLiteral("Hiba történt !!!"));
        refusal = QStringLiteral("Nem található az eredeti rekord !");
    }
    if (!refusal.isEmpty()) return {false, refusal};
    // Lendings that name no row are tied to the book by its title alone and would lose it with the
    // change.
    if (currentIsLent())
        return {false,
                QStringLiteral("A könyv ki van kölcsönözve, ezért a címe nem módosítható (előbb "
                               "vegye vissza) !")};
    if (!t.isEditing() && !t.edit()) return {};
    t.field(kTitle).setString(newTitle);
    if (!t.post()) {
        t.cancel();
        return {};
    }
    try {
        transaction.commit();
    } catch (...) {
        t.refresh();
        throw;
    }
    return {true, QStringLiteral("Cím módosítás megtörtént !")};
}

// Only decides; it deletes nothing. The table needs a current row, so the caller rules out an
// empty one first. Without row identities a title held twice is refused, since the row to delete
// could not be told from its twin.
BookOutcome BookStore::checkDeletable() {
    db::TableDataset& t = dm_.tbl_Konyv;
    const QString title = t.field(kTitle).asString();
    if (!t.hasRowIdentity() && db::bookRowsWithTitle(dm_.UniConnection2, title) > 1)
        return {false, db::ambiguousTitleMessage(title)};
    if (currentIsLent())
        return {false,
                QStringLiteral("A könyv ki van kölcsönözve, ezért nem törölhető (előbb vegye "
                               "vissza) !")};
    return {true, {}};
}

}  // namespace polcaro::books
