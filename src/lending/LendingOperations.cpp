#include "lending/LendingOperations.h"

#include "common/DateText.h"
#include "common/Latin2.h"
#include "lending/Circulation.h"

#include <QSqlQuery>

namespace polcaro::lending {

namespace {

// The book's rows by exact title: the plain comparison lets the server use the index, the binary
// one makes it exact in letter case.
const QString kBookByTitle = QStringLiteral("`CIM` = ? AND `CIM` COLLATE latin2_bin = ?");

struct LockedBook {
    bool found = false;
    bool lent = false;
};

// Locks the book's rows until the transaction ends and reads their flag under the lock: a
// lending committed meanwhile by another workstation is seen here.
LockedBook lockBook(const db::Connection& c, const QString& title) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT `KVE` FROM `Konyv` WHERE ") + kBookByTitle +
                             QStringLiteral(" FOR UPDATE"),
                         {title, title}, QStringLiteral("edit"));
    LockedBook book;
    while (q.next()) {
        book.found = true;
        if (q.value(0).toInt() != 0) book.lent = true;
    }
    return book;
}

void setBookLent(const db::Connection& c, const QString& title, bool lent) {
    c.exec(QStringLiteral("UPDATE `Konyv` SET `KVE` = ? WHERE ") + kBookByTitle,
           {lent ? 1 : 0, title, title}, QStringLiteral("post"));
}

// Whether a lending of the title is still open: not returned, not cancelled, not discarded.
// A plain read: every change of the title's lendings by these operations holds the book's row
// lock, which this transaction holds now, and at READ COMMITTED the read sees every commit. A
// locking read would also lock the lendings of other titles wherever the server scans the whole
// table, and two workstations settling different books then deadlocked.
bool openLendingExists(const db::Connection& c, const QString& title) {
    QSqlQuery q = c.exec(
        QStringLiteral("SELECT COUNT(*) FROM `Kolcsonzes` WHERE `KONYV_CIM` = ? AND `KONYV_CIM` "
                       "COLLATE latin2_bin = ? AND (`VISSZAH_DATIDOP` IS NULL OR "
                       "`VISSZAH_DATIDOP` = '') AND (`STORNVA` IS NULL OR `STORNVA` = 0) AND "
                       "(`SELEJTEZVE` IS NULL OR `SELEJTEZVE` = 0)"),
        {title, title}, QStringLiteral("SQL"));
    return q.next() && q.value(0).toInt() > 0;
}

// After the lending row changed: the flag as the open lendings of the title say. A book whose
// flag is already right is not written again.
void settleBookFlag(const db::Connection& c, const QString& title, const LockedBook& book) {
    if (!book.found) return;
    const bool lent = openLendingExists(c, title);
    if (lent != book.lent) setBookLent(c, title, lent);
}

// A text the latin2 database cannot hold is refused before anything is written, naming the
// column, as the datasets do.
void checkRepresentable(const QString& column, const QString& text) {
    if (const auto bad = firstNonLatin2(text)) {
        db::DbError e(db::DbError::Kind::Unrepresentable, QStringLiteral("post"),
                      QStringLiteral("A(z) %1 mező olyan karaktert tartalmaz (%2), amelyet az "
                                     "adatbázis nem tud tárolni !")
                          .arg(column, QString(*bad)));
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
    db::ErrorAnswer onError(db::Dataset& d, db::FailedOperation op,
                            const db::DbError& e) override {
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

// Runs the change of a lending row inside `tx`; when the dataset already shows a store that the
// rollback then undid, the rows are read again so that the grid shows what the server holds.
template <class Change>
bool changeLendingRow(db::TableDataset& lendings, Change change) {
    bool stored = false;
    try {
        readCommittedNext(lendings.connection());
        db::Transaction tx(lendings.connection());
        TransactionBoundHandler bound(lendings);
        const QString title = lendings.field(QStringLiteral("KONYV_CIM")).asString();
        const LockedBook book = lockBook(lendings.connection(), title);
        if (!lendings.edit()) return false;
        change();
        if (!lendings.post()) {
            // Given up: the change must not be stored later, outside this transaction.
            lendings.cancel();
            return false;
        }
        stored = true;
        settleBookFlag(lendings.connection(), title, book);
        tx.commit();
        return true;
    } catch (...) {
        if (lendings.isEditing()) lendings.cancel();
        if (stored) lendings.refresh();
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
    const LockedBook book = lockBook(connection_, r.title);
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
        connection_.exec(QStringLiteral("SELECT 1 FROM `KOSZ` WHERE `NEV` = ? AND `NEV` COLLATE "
                                        "latin2_bin = ? FOR UPDATE"),
                         {r.borrowerName, r.borrowerName}, QStringLiteral("edit"));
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
    if (terms_.dueDateStored) {
        insertColumns += QStringLiteral(", `LEJARAT`");
        values += QStringLiteral(", ?");
        params << (terms_.dueDate.isValid() ? QVariant(terms_.dueDate) : QVariant());
    }
    connection_.exec(
        QStringLiteral("INSERT INTO `Kolcsonzes` (%1) VALUES (%2)").arg(insertColumns, values), params,
        QStringLiteral("post"));
    setBookLent(connection_, r.title, true);
    tx.commit();
    return LendOutcome::Lent;
}

bool Return::run(const ReturnRecord& r) const {
    return changeLendingRow(lendings_, [&] {
        lendings_.field(QStringLiteral("VISSZAH_DATIDOP")).setString(r.returnTime);
        lendings_.field(QStringLiteral("VISSZAH_ALLAPOT")).setString(r.condition);
        lendings_.field(QStringLiteral("EGYEB")).setString(r.notes);
    });
}

bool Cancellation::run() const {
    return changeLendingRow(lendings_,
                            [&] { lendings_.field(QStringLiteral("STORNVA")).setBoolean(true); });
}

BookFacts readBook(const db::Connection& connection, const QString& title) {
    QSqlQuery q = connection.exec(QStringLiteral("SELECT `KIADAS`, `KIADEV`, `KVE` FROM `Konyv` "
                                                 "WHERE ") +
                                      kBookByTitle + QStringLiteral(" LIMIT 1"),
                                  {title, title}, QStringLiteral("SQL"));
    BookFacts facts;
    if (!q.next()) return facts;
    facts.found = true;
    facts.edition = q.value(0).toString();
    facts.year = q.value(1).toString();
    facts.lent = q.value(2).toInt() != 0;
    return facts;
}

int openLendingCount(const db::Connection& connection, const QString& borrowerName) {
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT COUNT(*) FROM `Kolcsonzes` WHERE `KINEK_NEV` = ? AND `KINEK_NEV` "
                       "COLLATE latin2_bin = ? AND (`VISSZAH_DATIDOP` IS NULL OR "
                       "`VISSZAH_DATIDOP` = '') AND (`STORNVA` IS NULL OR `STORNVA` = 0) AND "
                       "(`SELEJTEZVE` IS NULL OR `SELEJTEZVE` = 0)"),
        {borrowerName, borrowerName}, QStringLiteral("SQL"));
    return q.next() ? q.value(0).toInt() : 0;
}

int lentBookCount(const db::Connection& connection) {
    QSqlQuery q = connection.exec(QStringLiteral("SELECT COUNT(*) FROM `Konyv` WHERE `KVE` = 1 "
                                                 "AND (`SVE` IS NULL OR `SVE` = 0)"),
                                  {}, QStringLiteral("SQL"));
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace polcaro::lending
