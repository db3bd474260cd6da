#include "lending/LendingOperations.h"

#include "common/DateText.h"
#include "common/Latin2.h"
#include "database/BookRows.h"
#include "database/ExactMatch.h"
#include "database/RowIdentity.h"
#include "database/Schema.h"
#include "lending/Circulation.h"

#include <QSqlQuery>

namespace polcaro::lending {

namespace {

using db::LockedBookRow;

// After the lending row changed: the flag as the open lendings of the book say. A book whose
// flag is already right is not written again.
void settleBookFlag(const db::Connection& c, const QString& title, const LockedBookRow& book,
                    bool linked) {
    if (!book.found) return;
    const bool lent = db::openLendingExists(c, title, book.id, linked);
    if (lent != book.lent) db::setBookRowLent(c, book, title, lent);
}

// A text the latin2 database cannot hold is refused before anything is written, naming the
// column, as the datasets do.
void checkRepresentable(const QString& column, const QString& text) {
    if (const auto bad = firstUnstorable(text)) {
        db::DbError e(db::DbError::Kind::Unrepresentable, QStringLiteral("post"),
                      unstorableCharacterMessage(column, *bad));
        e.column = column;
        e.character = *bad;
        throw e;
    }
}

// The next transaction of the session reads committed rows and locks only the rows it reads, not
// the gaps between them: the book's row lock already puts the changes of one title in a row, and
// gap locks on the lending indexes made workstations working on different books deadlock each
// other. Inside a caller's transaction its own level stays.
void readCommittedNext(const db::Connection& c) {
    if (!c.inTransaction())
        c.execDirect(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
                     QStringLiteral("begin"));
}

// While the lending row is stored inside the operation's transaction, a deadlock (the server
// rolled the whole transaction back) is not the dataset's to retry: its store would then run on
// its own, outside the transaction and without the book's lock. It is thrown on instead, and
// the caller's retry question runs the whole operation again. Every other failure goes to the
// dataset's own handler as before; a dataset without a handler gives the store up.
class TransactionBoundHandler : public db::DatasetHandler {
public:
    explicit TransactionBoundHandler(db::Dataset& dataset)
        : dataset_(dataset), inner_(dataset.handler()) {
        dataset_.setHandler(this);
    }
    ~TransactionBoundHandler() override { dataset_.setHandler(inner_); }
    TransactionBoundHandler(const TransactionBoundHandler&) = delete;
    TransactionBoundHandler& operator=(const TransactionBoundHandler&) = delete;

    bool confirmDelete(db::Dataset& d) override { return !inner_ || inner_->confirmDelete(d); }
    db::ErrorAnswer onError(db::Dataset& d, db::FailedOperation op, const db::DbError& e) override {
        // Without a handler the store is given up as before (nothing is written).
        if (e.serverErrorNumber() == 1213 && inner_) throw e;
        return inner_ ? inner_->onError(d, op, e) : db::ErrorAnswer::Abort;
    }
    void onReadError(db::Dataset& d, const db::DbError& e) override {
        if (inner_) inner_->onReadError(d, e);
    }

private:
    db::Dataset& dataset_;
    db::DatasetHandler* inner_;
};

// The book row a lending names: by the identity it recorded, else by its exact title (which may
// be held by several rows: then the lending's book is ambiguous).
LockedBookRow lockLentBook(db::TableDataset& lendings, const QString& title, bool linked) {
    const db::Connection& c = lendings.connection();
    qint64 bookId = 0;
    if (linked && lendings.currentRowId() != 0) {
        QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM `Kolcsonzes` WHERE %2 = ?")
                                 .arg(db::quoteIdentifier(db::lentBookIdColumn()),
                                      db::quoteIdentifier(db::rowIdColumn())),
                             {lendings.currentRowId()}, QStringLiteral("edit"));
        if (q.next()) bookId = q.value(0).toLongLong();
    }
    // A lent book cannot be retitled, so the recorded row is the book whatever its title. A
    // lending that names no row (older) belongs to the one lent row of its title, if just one is.
    return db::lockBookRow(c, bookId, title, bookId != 0, true);
}

// Runs the change of a lending row inside `tx`; when the dataset already shows a store that the
// rollback then undid, the rows are read again so that the grid shows what the server holds.
// The failure that ended the operation is the one the caller gets: a re-read that fails as well
// (the server is still out of reach) must not replace it, least of all a commit whose answer was
// lost, whose outcome is unknown and which the user has to re-read and check.
template <class Change>
bool changeLendingRow(db::TableDataset& lendings, QString& refusal, Change change) {
    bool stored = false;
    refusal.clear();
    try {
        readCommittedNext(lendings.connection());
        db::Transaction tx(lendings.connection());
        TransactionBoundHandler bound(lendings);
        const QString title = lendings.field(QStringLiteral("KONYV_CIM")).asString();
        const bool linked = lendings.hasRowIdentity() &&
                            db::hasColumn(lendings.connection(), QStringLiteral("Kolcsonzes"),
                                          db::lentBookIdColumn());
        const LockedBookRow book = lockLentBook(lendings, title, linked);
        if (book.ambiguous) {
            refusal = db::ambiguousTitleMessage(title);
            return false;
        }
        if (!lendings.edit()) return false;
        change();
        if (!lendings.post()) {
            // Given up: the change must not be stored later, outside this transaction.
            lendings.cancel();
            return false;
        }
        stored = true;
        settleBookFlag(lendings.connection(), title, book, linked);
        tx.commit();
        return true;
    } catch (...) {
        try {
            if (lendings.isEditing()) lendings.cancel();
            if (stored) lendings.refresh();
        } catch (const db::DbError&) {
            // The rows stay as they were; the first failure says what happened.
        }
        throw;
    }
}

}  // namespace

LendOutcome Lending::run(const LendingRecord& r) const {
    const std::pair<const char*, const QString&> columns[] = {
        {"KINEK_NEV", r.borrowerName},    {"KINEK_TAGS_SZAM", r.membershipNumber},
        {"KONYV_CIM", r.title},           {"KONYV_SZERZO", r.author},
        {"KONYV_ISBN", r.isbn},           {"ELVITEL_DATIDOP", r.takeAwayTime},
        {"ELVITEL_ALLAPOT", r.condition}, {"EGYEB", r.notes}};
    for (const auto& [column, text] : columns) checkRepresentable(QLatin1String(column), text);

    readCommittedNext(connection_);
    db::Transaction tx(connection_);
    const LockedBookRow book = db::lockBookRow(connection_, r.bookId, r.title);
    if (book.ambiguous) return LendOutcome::Ambiguous;
    if (!book.found) return LendOutcome::BookMissing;
    if (book.lent) return LendOutcome::AlreadyLent;

    // The shared settings, read at each lending: a change made on another workstation counts
    // from its next lending on.
    const CirculationSettings settings = readCirculationSettings(connection_);
    terms_ = {};
    terms_.lendingDays = settings.lendingDays;
    terms_.loanLimit = settings.loanLimit;
    if (settings.loanLimit) {
        // The borrower's row lock puts every lending to this borrower in a row; the count then
        // sees every lending committed before it.
        QVariantList borrower;
        const QString who = db::indexedExactMatch(QStringLiteral("`NEV`"), r.borrowerName, borrower);
        connection_.exec(QStringLiteral("SELECT 1 FROM `KOSZ` WHERE ") + who +
                             QStringLiteral(" FOR UPDATE"),
                         borrower, QStringLiteral("edit"));
        if (openLendingCount(connection_, r.borrowerName) >= *settings.loanLimit)
            return LendOutcome::LimitReached;
    }
    if (const auto takenAway = readDateTimeText(r.takeAwayTime.trimmed()))
        terms_.dueDate = dueDate(takenAway->date(), settings.lendingDays);
    terms_.dueDateStored = circulationSchemaPresent(connection_);

    QString insertColumns = QStringLiteral(
        "`KINEK_NEV`, `KINEK_TAGS_SZAM`, `KONYV_CIM`, `KONYV_SZERZO`, `KONYV_ISBN`, "
        "`ELVITEL_DATIDOP`, `ELVITEL_ALLAPOT`, `VISSZAH_DATIDOP`, `VISSZAH_ALLAPOT`, `EGYEB`, "
        "`SELEJTEZVE`, `STORNVA`");
    QString values = QStringLiteral("?, ?, ?, ?, ?, ?, ?, '', '', ?, 0, 0");
    QVariantList params{r.borrowerName, r.membershipNumber, r.title,     r.author,
                        r.isbn,         r.takeAwayTime,     r.condition, r.notes};
    // The lending names the lent row too, where the database can hold it.
    if (book.id != 0 &&
        db::hasColumn(connection_, QStringLiteral("Kolcsonzes"), db::lentBookIdColumn())) {
        insertColumns += QStringLiteral(", ") + db::quoteIdentifier(db::lentBookIdColumn());
        values += QStringLiteral(", ?");
        params << book.id;
    }
    if (terms_.dueDateStored) {
        insertColumns += QStringLiteral(", `LEJARAT`");
        values += QStringLiteral(", ?");
        params << (terms_.dueDate.isValid() ? QVariant(terms_.dueDate) : QVariant());
    }
    connection_.exec(
        QStringLiteral("INSERT INTO `Kolcsonzes` (%1) VALUES (%2)").arg(insertColumns, values),
        params, QStringLiteral("post"));
    db::setBookRowLent(connection_, book, r.title, true);
    tx.commit();
    return LendOutcome::Lent;
}

bool Return::run(const ReturnRecord& r) {
    return changeLendingRow(lendings_, refusal_, [&] {
        lendings_.field(QStringLiteral("VISSZAH_DATIDOP")).setString(r.returnTime);
        lendings_.field(QStringLiteral("VISSZAH_ALLAPOT")).setString(r.condition);
        lendings_.field(QStringLiteral("EGYEB")).setString(r.notes);
    });
}

bool Cancellation::run() {
    return changeLendingRow(lendings_, refusal_,
                            [&] { lendings_.field(QStringLiteral("STORNVA")).setBoolean(true); });
}

BookFacts readBook(const db::Connection& connection, const QString& title) {
    QVariantList params;
    const QString where = db::indexedExactMatch(QStringLiteral("`CIM`"), title, params);
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT `KIADAS`, `KIADEV`, `KVE` FROM `Konyv` WHERE ") +
                            where + QStringLiteral(" LIMIT 1"),
                        params, QStringLiteral("SQL"));
    BookFacts facts;
    if (!q.next()) return facts;
    facts.found = true;
    facts.edition = q.value(0).toString();
    facts.year = q.value(1).toString();
    facts.lent = q.value(2).toInt() != 0;
    return facts;
}

int openLendingCount(const db::Connection& connection, const QString& borrowerName) {
    QVariantList params;
    const QString who = db::indexedExactMatch(QStringLiteral("`KINEK_NEV`"), borrowerName, params);
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT COUNT(*) FROM `Kolcsonzes` WHERE ") + who +
            QStringLiteral(" AND (`VISSZAH_DATIDOP` IS NULL OR `VISSZAH_DATIDOP` = '') AND "
                           "(`STORNVA` IS NULL OR `STORNVA` = 0) AND "
                           "(`SELEJTEZVE` IS NULL OR `SELEJTEZVE` = 0)"),
        params, QStringLiteral("SQL"));
    return q.next() ? q.value(0).toInt() : 0;
}

int lentBookCount(const db::Connection& connection) {
    QSqlQuery q = connection.exec(QStringLiteral("SELECT COUNT(*) FROM `Konyv` WHERE `KVE` = 1 "
                                                 "AND (`SVE` IS NULL OR `SVE` = 0)"),
                                  {}, QStringLiteral("SQL"));
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace polcaro::lending
