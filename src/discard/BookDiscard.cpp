/*
 * Marks one book as discarded and closes its open lending in the same transaction, then hands back
 * the row it read. discard() loops over attempt() until that gives an answer or the retry handler
 * declines. attempt() takes the named locks, reads the book afresh, asks the caller for a reason,
 * and updates the lending before the book. It keeps the shared Stage current, so a failure is
 * reported against the dataset being worked on. Parameter lists grow beside the SQL text and must
 * follow the order of its question marks.
 */
#include "discard/BookDiscard.h"

#include "database/BookRows.h"
#include "database/DataModule.h"
#include "database/ExactMatch.h"
#include "database/RowIdentity.h"

namespace polcaro::discard {

namespace {

QString exactly(const QString& column, const QVariant& value, QVariantList& params) {
    return db::indexedExactMatch(column, value, params);
}

// Appends the id at once, so call it at the point where its question mark falls among the
// statement's other parameters.
QString byId(qint64 id, QVariantList& params) {
    params << id;
    return db::quoteIdentifier(db::rowIdColumn()) + QStringLiteral(" = ?");
}

// A row's named lock, as a dataset takes it for an edit, held while the object lives.
class RowLock {
public:
    // When the lock is refused the constructor throws, so the destructor never runs and a name
    // held by someone else is not released. A null key still gets a name, through the text
    // "(null)".
    RowLock(const db::Connection& connection, const QString& table, const QVariant& key)
        : connection_(connection),
          name_(connection.rowLockName(table,
                                       key.isNull() ? QStringLiteral("(null)") : key.toString())) {
        if (!connection_.tryLock(name_))
            throw db::DbError(
                db::DbError::Kind::Locked, QStringLiteral("edit"),
                QStringLiteral("Az adatrekordot egy másik munkaállomás szerkeszti !"));
    }
    ~RowLock() { connection_.releaseLock(name_); }
    // A copy would release the same name a second time, while the first object still counts on it.
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

private:
    const db::Connection& connection_;
    QString name_;
};

// The book columns a discard reads (every one but the photos).
const std::vector<db::Column>& bookColumns() {
    // Built once, on first use. The order matters: attempt() lists the SELECT columns from this
    // vector and reads the values back by the same index.
    static const std::vector<db::Column> columns = [] {
        std::vector<db::Column> out;
        for (const db::Column& c : db::schemaTable(QStringLiteral("Konyv"))->columns)
            if (!c.isBlob()) out.push_back(c);
        return out;
    }();
    return columns;
}

// A value as the book dataset holds it: numbers and flags by their column's kind, text as text.
QVariant asRead(const db::Column& column, const QVariant& v) {
    if (v.isNull()) return {};
    switch (column.type) {
        case db::ColumnType::Integer:
            return v.toInt();
        case db::ColumnType::Real:
            return v.toDouble();
        case db::ColumnType::Boolean:
            return v.toInt() != 0;
        default:
            return v.toString();
    }
}

}  // namespace

// Which dataset's handler question a failure belongs to, and as which operation.
struct BookDiscard::Stage {
    // Set before each step of attempt() and read by the catch block in discard(), which could not
    // otherwise tell a book failure from a lending failure.
    db::Dataset* dataset;
    db::FailedOperation operation;
};

BookDiscard::BookDiscard(db::TDataModule1& dataModule, QString todayText)
    : dm_(dataModule), today_(std::move(todayText)) {}

std::optional<BookRow> BookDiscard::discard(const BookEntry& book, const OpenLending* lending,
                                            const ReasonFor& reasonFor) {
    for (;;) {
        Stage stage{&dm_.tbl_Konyv, db::FailedOperation::Edit};
        try {
            return attempt(book, lending, reasonFor, stage);
        } catch (const db::DbError& e) {
            // A Usage error goes straight to the caller, as asking for a retry is meant for the
            // other kinds. By this point unwinding has released the row locks, so a Retry takes
            // them anew.
            if (e.kind() == db::DbError::Kind::Usage) throw;
            closedLending_ = false;
            if (dm_.retryHandler().onError(*stage.dataset, stage.operation, e) !=
                db::ErrorAnswer::Retry)
                return std::nullopt;
        }
    }
}

std::optional<BookRow> BookDiscard::attempt(const BookEntry& entry, const OpenLending* lending,
                                            const ReasonFor& reasonFor, Stage& stage) {
    const QVariant& title = entry.title;
    closedLending_ = false;
    const db::Connection& connection = dm_.UniConnection2;
    const QString operation = QStringLiteral("discard");

    stage = {&dm_.tbl_Konyv, db::FailedOperation::Edit};
    // The locks are declared before the transaction and so are destroyed after it: no other
    // workstation can get the named lock while the changes are still uncommitted.
    const RowLock bookLock(connection, QStringLiteral("Konyv"), title);
    std::optional<RowLock> lendingLock;
    if (lending) {
        stage = {&dm_.tbl_Kolcsonzes, db::FailedOperation::Edit};
        lendingLock.emplace(connection, QStringLiteral("Kolcsonzes"), lending->title);
    }

    stage = {&dm_.tbl_Konyv, db::FailedOperation::Post};
    db::Transaction transaction(connection);
    QVariantList bookParams;
    // The row decided on: by its identity; without one by its title, when no other row holds it.
    if (entry.id == 0 && db::bookRowsWithTitle(connection, title.toString()) > 1)
        return std::nullopt;
    // This one condition and its bookParams serve both the SELECT and the final UPDATE, so the two
    // address the row in the same way. An id of 0 means the row has no identity.
    const QString book = (entry.id != 0 ? byId(entry.id, bookParams)
                                        : exactly(QStringLiteral("CIM"), title, bookParams)) +
                         QStringLiteral(" AND (SVE IS NULL OR SVE = 0)");
    QStringList columns;
    for (const db::Column& c : bookColumns()) columns << db::quoteIdentifier(c.name);
    // FOR UPDATE keeps the row locked on the server until the transaction ends, so the value the
    // reason rests on cannot change before the UPDATE.
    QSqlQuery read =
        connection.exec(QStringLiteral("SELECT %1 FROM Konyv WHERE %2 LIMIT 1 FOR UPDATE")
                            .arg(columns.join(QLatin1Char(',')), book),
                        bookParams, operation);
    if (!read.next()) return std::nullopt;  // discarded or removed meanwhile
    BookRow row;
    for (size_t i = 0; i < bookColumns().size(); ++i)
        row.insert(bookColumns()[i].name, asRead(bookColumns()[i], read.value(int(i))));
    // Judged on the value just read, not on entry.value, which may be out of date since the list
    // was loaded.
    const DiscardReason reason = reasonFor(row.value(QStringLiteral("ERTEK")).toDouble());
    if (reason.isEmpty()) return std::nullopt;

    bool closed = false;
    if (lending) {
        stage = {&dm_.tbl_Kolcsonzes, db::FailedOperation::Post};
        // The lending as it was read, if it is still open.
        QVariantList params{today_, today_};
        // The null-safe <=> lets a lending with a null take-away time match itself, which a plain
        // = would not. If the book was returned and lent again meanwhile, the time differs and no
        // row is changed.
        const QString where =
            (lending->id != 0 ? byId(lending->id, params)
                              : exactly(QStringLiteral("KONYV_CIM"), lending->title, params)) +
            QStringLiteral(
                " AND ELVITEL_DATIDOP <=> ? AND (VISSZAH_DATIDOP IS NULL OR "
                "VISSZAH_DATIDOP = '') AND (STORNVA IS NULL OR STORNVA = 0)");
        // Must come last: the parameters are the two dates of the SET part, then the id or title,
        // then this time.
        params << lending->takenAway;
        closed = connection
                     .exec(QStringLiteral("UPDATE Kolcsonzes SET VISSZAH_DATIDOP = ?, SELEJTEZVE = "
                                          "1, SELEJTEZVE_DAT = ? WHERE %1 LIMIT 1")
                               .arg(where),
                           params, operation)
                     .numRowsAffected() > 0;
    }
    // The lending condition holds only while the lending is open.
    if (reason.byLending && !closed) return std::nullopt;

    stage = {&dm_.tbl_Konyv, db::FailedOperation::Post};
    QVariantList params{today_, reason.text};
    params += bookParams;
    // KVE is cleared only if this run closed the lending. A book discarded for its value goes
    // through even when the lending update matched nothing, and then KVE is left alone.
    connection.exec(QStringLiteral("UPDATE Konyv SET SVE = 1, SDAT = ?, SOK = ?%1 WHERE %2 LIMIT 1")
                        .arg(closed ? QStringLiteral(", KVE = 0") : QString(), book),
                    params, operation);
    transaction.commit();
    // Set only after the commit, so a failed commit cannot report a closed lending. The returned
    // row was read before the UPDATE and still has the old SVE, SDAT and SOK.
    closedLending_ = closed;
    return row;
}

}  // namespace polcaro::discard
