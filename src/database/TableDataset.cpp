// Editing a table: insert, edit, store, cancel and delete, each reaching exactly the row the
// user had, and the grid's cell editing.
#include "database/TableDataset.h"

#include "common/Latin2.h"
#include "database/DatasetSupport.h"
#include "database/ExactMatch.h"

#include <QScopeGuard>
#include <optional>

namespace polcaro::db {

using detail::bindable;
using detail::isText;
using detail::usage;

TableDataset::TableDataset(Connection& connection, QString tableName, QString keyColumn,
                           QObject* parent)
    : Dataset(connection, parent), table_(std::move(tableName)), key_(std::move(keyColumn)) {
    orderColumn_ = key_;
}

// --- Editing ---------------------------------------------------------------------------------

bool TableDataset::checkBrowseMode() {
    if (!isEditing()) return true;
    if (modified_) return post();
    cancel();
    return true;
}

bool TableDataset::beginInsert(int position) {
    if (!isOpen()) usage(QStringLiteral("Az adattábla nincs megnyitva: ") + table_);
    if (!checkBrowseMode()) return false;
    needRows();
    position = qBound(0, position, int(rows_.size()));
    Row blank;
    blank.values.resize(int(fields_.size()));
    beginInsertRows({}, position, position);
    rows_.insert(rows_.begin() + position, blank);
    keyIndexDirty_ = true;
    endInsertRows();
    buffer_ = blank.values;
    blobBuffer_.clear();
    modified_ = false;
    current_ = position;
    eof_ = bof_ = false;
    setState(DatasetState::Insert);
    Q_EMIT afterScroll();
    Q_EMIT dataChange();
    return true;
}

bool TableDataset::insert() {
    needRows();
    return beginInsert(current_ < 0 ? 0 : current_);
}

bool TableDataset::append() {
    needRows();
    return beginInsert(int(rows_.size()));
}

bool TableDataset::edit() {
    if (isEditing()) return true;
    if (!isOpen()) usage(QStringLiteral("Az adattábla nincs megnyitva: ") + table_);
    needRows();
    if (rows_.empty()) return insert();
    QString lock;
    const bool ok = withRetry(FailedOperation::Edit, [this, &lock] {
        lock = lockRow(loadedRow(current_), QStringLiteral("edit"));
    });
    if (!ok) return false;
    heldLock_ = lock;
    buffer_ = loadedRow(current_).values;
    blobBuffer_.clear();
    modified_ = false;
    setState(DatasetState::Edit);
    return true;
}

bool TableDataset::post() {
    if (!isEditing()) return true;
    if (!withRetry(FailedOperation::Post, [this] { storeRow(); })) return false;
    releaseHold();
    setState(DatasetState::Browse);
    placeCurrentRow();
    dropCurrentRowIfFilteredOut();
    Q_EMIT afterPost();
    Q_EMIT dataChange();
    return true;
}

void TableDataset::releaseHold() {
    if (heldLock_.isEmpty()) return;
    connection_.releaseLock(heldLock_);
    heldLock_.clear();
}

void TableDataset::reread() {
    cancel();
    refresh();
}

void TableDataset::cancel() {
    releaseHold();
    if (state_ == DatasetState::Insert) {
        const int row = current_;
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        keyIndexDirty_ = true;
        endRemoveRows();
        current_ = rows_.empty() ? -1 : qMin(row, int(rows_.size()) - 1);
        eof_ = bof_ = rows_.empty();
    } else if (state_ == DatasetState::Edit) {
        Q_EMIT dataChanged(index(current_, 0), index(current_, int(fields_.size()) - 1));
    } else {
        return;
    }
    buffer_.clear();
    blobBuffer_.clear();
    modified_ = false;
    setState(DatasetState::Browse);
    Q_EMIT dataChange();
}

bool TableDataset::remove() {
    if (!isOpen()) return false;
    if (state_ == DatasetState::Insert) {
        cancel();
        return true;
    }
    if (state_ == DatasetState::Edit) cancel();
    needRows();
    if (rows_.empty()) return false;
    if (handler_ && !handler_->confirmDelete(*this)) return false;
    const bool ok = withRetry(FailedOperation::Delete, [this] {
        const Row& row = loadedRow(current_);
        // A row another workstation holds in edit state is not deleted under it.
        const QString lock = lockRow(row, QStringLiteral("delete"));
        const auto release = qScopeGuard([&] { connection_.releaseLock(lock); });
        QVariantList params;
        const QString where = identity(row, params);
        Transaction tx(connection_);
        QSqlQuery q = connection_.exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(quoted(table_), where), params,
            QStringLiteral("delete"));
        if (q.numRowsAffected() < 1) throw detail::rowChanged(QStringLiteral("delete"));
        tx.commit();
    });
    if (!ok) return false;
    const int row = current_;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    keyIndexDirty_ = true;
    endRemoveRows();
    current_ = rows_.empty() ? -1 : qMin(row, int(rows_.size()) - 1);
    eof_ = bof_ = rows_.empty();
    Q_EMIT afterDelete();
    Q_EMIT afterScroll();
    Q_EMIT dataChange();
    return true;
}

bool TableDataset::withRetry(FailedOperation what, const std::function<void()>& op) {
    for (;;) {
        try {
            op();
            return true;
        } catch (const DbError& e) {
            if (e.kind() == DbError::Kind::Usage) throw;
            const ErrorAnswer answer =
                handler_ ? handler_->onError(*this, what, e) : ErrorAnswer::Abort;
            if (answer == ErrorAnswer::Retry) continue;
            if (answer == ErrorAnswer::Reread) reread();
            return false;
        }
    }
}

// The WHERE condition that finds `row` again: by its identity where the table has one, and by
// every value it was read with, so a row changed elsewhere meanwhile is not found. Without an
// identity the key column comes first in its plain form, so the server reaches the candidates
// through its index. Text compares exactly (letter case included, whatever character set the
// column has), and every value null-safely: a null text stored as NULL matches it again.
QString TableDataset::identity(const Row& row, QVariantList& params) const {
    QStringList parts;
    if (!rowIdColumn_.isEmpty() && row.id != 0) {
        parts << QStringLiteral("%1 = ?").arg(quoted(rowIdColumn_));
        params << row.id;
    } else if (isNullValue(row.values[keyField_])) {
        parts << QStringLiteral("%1 IS NULL").arg(quoted(key_));
    } else {
        // The plain form reaches the candidates through the key's index; the exact comparison
        // of every column follows.
        parts << QStringLiteral("%1 = ?").arg(quoted(key_));
        params << bindable(row.values[keyField_]);
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].readAlong) continue;
        const QString col = quoted(fields_[i].name);
        const QVariant& v = row.values[int(i)];
        if (isText(fields_[i].type))
            parts << exactMatch(col, v, params);
        else
            parts << sameValue(col, bindable(v), params);
    }
    return parts.join(QStringLiteral(" AND "));
}

QString TableDataset::lockNameOf(const Row& row) const {
    const QVariant& key = row.values[keyField_];
    return connection_.rowLockName(table_,
                                   key.isNull() ? QStringLiteral("(null)") : key.toString());
}

QString TableDataset::lockRow(const Row& row, const QString& operation) const {
    if (row.gone) throw detail::rowChanged(operation);
    const QString lock = lockNameOf(row);
    if (!connection_.tryLock(lock))
        throw DbError(DbError::Kind::Locked, operation,
                      QStringLiteral("Az adatrekordot egy másik munkaállomás szerkeszti !"));
    try {
        // The row must still be the one the user sees. Inside a caller's transaction the row
        // lock stays with that transaction as well.
        QVariantList params;
        const QString where = identity(row, params);
        QSqlQuery q = connection_.exec(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1%3")
                .arg(quoted(table_), where,
                     connection_.inTransaction() ? QStringLiteral(" FOR UPDATE") : QString()),
            params, operation);
        if (!q.next()) throw detail::rowChanged(operation);
    } catch (...) {
        connection_.releaseLock(lock);
        throw;
    }
    return lock;
}

void TableDataset::checkRepresentable() const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (!isText(fields_[i].type)) continue;
        // Other character sets are left to the server, which refuses what they cannot hold.
        if (!fields_[i].charset.isEmpty() && fields_[i].charset != QLatin1String(kCharset))
            continue;
        const QVariant& v = buffer_[int(i)];
        if (v.isNull()) continue;
        if (notBlank_.contains(fields_[i].name, Qt::CaseInsensitive) &&
            v.toString().trimmed().isEmpty()) {
            DbError e(
                DbError::Kind::Blank, QStringLiteral("post"),
                QStringLiteral("A(z) %1 mező nem lehet üres !").arg(columnTitle(fields_[i].name)));
            e.column = fields_[i].name;
            throw e;
        }
        if (const auto bad = firstUnstorable(v.toString())) {
            DbError e(DbError::Kind::Unrepresentable, QStringLiteral("post"),
                      unstorableCharacterMessage(columnTitle(fields_[i].name), *bad));
            e.column = fields_[i].name;
            e.character = *bad;
            throw e;
        }
    }
}

QByteArray TableDataset::pendingSortKey(const Row& row, bool inserted, bool& moved) const {
    const int orderField = orderColumn_.isEmpty() ? -1 : fieldIndex(orderColumn_);
    moved = false;
    if (orderField < 0) return {};
    QVariant now = buffer_[orderField];
    if (fields_[size_t(orderField)].type == ColumnType::Char && !now.isNull()) {
        QString s = now.toString();
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        now = s;
    }
    const QVariant& was = row.values.isEmpty() ? QVariant() : row.values[orderField];
    moved = inserted || now.isNull() != was.isNull() || (!now.isNull() && now != was);
    return moved ? sortKeyFor(now) : row.sortKey;
}

void TableDataset::storeRow() {
    checkRepresentable();
    Row& row = rows_[size_t(current_)];
    if (row.gone) throw detail::rowChanged(QStringLiteral("post"));
    const bool inserted = state_ == DatasetState::Insert;
    // Everything that can fail runs before the write: once the row is written nothing is left
    // that could make the user store it a second time.
    bool moved = false;
    const QByteArray newSortKey = pendingSortKey(row, inserted, moved);
    QStringList cols;
    QVariantList params;
    // The write runs in its own short transaction (or the caller's): when the connection breaks
    // before the commit, the server rolls it back, so the outcome is known.
    std::optional<Transaction> tx;
    qint64 insertedId = 0;
    if (inserted) {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].readAlong) continue;
            cols << quoted(fields_[i].name);
            params << bindable(buffer_[int(i)]);
        }
        for (auto it = blobBuffer_.cbegin(); it != blobBuffer_.cend(); ++it) {
            cols << quoted(it.key());
            params << (it.value().isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                            : QVariant(it.value()));
        }
        const QString marks = QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','));
        tx.emplace(connection_);
        QSqlQuery q = connection_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(quoted(table_), cols.join(QLatin1Char(',')), marks),
                                       params, QStringLiteral("post"));
        // The new row's identity, so it is found again without a re-read.
        if (!rowIdColumn_.isEmpty()) insertedId = q.lastInsertId().toLongLong();
    } else {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].readAlong) continue;
            const QVariant& now = buffer_[int(i)];
            const QVariant& was = row.values[int(i)];
            if (now.isNull() == was.isNull() && (now.isNull() || now == was)) continue;
            cols << quoted(fields_[i].name) + QStringLiteral(" = ?");
            params << bindable(now);
        }
        for (auto it = blobBuffer_.cbegin(); it != blobBuffer_.cend(); ++it) {
            cols << quoted(it.key()) + QStringLiteral(" = ?");
            params << (it.value().isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                            : QVariant(it.value()));
        }
        if (!cols.isEmpty()) {
            const QString where = identity(row, params);
            tx.emplace(connection_);
            QSqlQuery q =
                connection_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1")
                                     .arg(quoted(table_), cols.join(QLatin1Char(',')), where),
                                 params, QStringLiteral("post"));
            if (q.numRowsAffected() < 1) throw detail::rowChanged(QStringLiteral("post"));
        }
    }
    if (tx) tx->commit();
    // From here on nothing talks to the server.
    const RowKey oldKey = row.key;
    // The row now holds what the server holds; CHAR values come back without trailing blanks.
    for (size_t i = 0; i < fields_.size(); ++i) {
        QVariant v = buffer_[int(i)];
        if (fields_[i].type == ColumnType::Char && !v.isNull()) {
            QString s = v.toString();
            while (s.endsWith(QLatin1Char(' '))) s.chop(1);
            v = s;
        }
        row.values[int(i)] = v;
    }
    row.key = RowKey::fromVariant(row.values[keyField_]);
    if (inserted) row.id = insertedId;
    if (inserted || row.key != oldKey) keyIndexDirty_ = true;
    orderMoved_ = moved;
    if (moved) row.sortKey = newSortKey;
    lastStored_ = row.values;
    for (auto it = blobBuffer_.cbegin(); it != blobBuffer_.cend(); ++it) {
        cachedBlobName_ = it.key();
        cachedBlobRow_ = row.values;
        cachedBlob_ = it.value();
    }
    buffer_.clear();
    blobBuffer_.clear();
    modified_ = false;
}

QByteArray TableDataset::sortKeyFor(const QVariant& v) const {
    if (v.isNull()) return {};
    if (!orderIsText()) return encodeSortKey(v, false);
    // The weight under the order column's own character set and collation, so that it compares
    // with the weights the rows were read with.
    const FieldInfo& f = fields_[size_t(fieldIndex(orderColumn_))];
    const QString charset = f.charset.isEmpty() ? QLatin1String(kCharset) : f.charset;
    const QString collation = f.collation.isEmpty() ? QLatin1String(kCollation) : f.collation;
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT WEIGHT_STRING(CAST(? AS CHAR(1000) CHARACTER SET %1) COLLATE %2)")
            .arg(charset, collation),
        {v}, QStringLiteral("order"));
    if (!q.next())
        throw DbError(DbError::Kind::Sql, QStringLiteral("order"),
                      QStringLiteral("A rendezési kulcs nem olvasható !"));
    return encodeSortKey(q.value(0), true);
}

void TableDataset::placeCurrentRow() {
    if (!orderMoved_ || current_ < 0) return;
    orderMoved_ = false;
    if (hasUnreadRows()) {
        if (placeCurrentRowByServer()) return;
        // The stored row's place among every key. The row is stored: a read that fails now
        // leaves it where it was stored (the next refresh puts it in its place), and the
        // store is not reported as failed.
        try {
            needAllKeys();
        } catch (const DbError&) {
            return;
        }
    }
    const int from = current_;
    Row row = rows_[size_t(from)];
    beginRemoveRows({}, from, from);
    rows_.erase(rows_.begin() + from);
    keyIndexDirty_ = true;
    endRemoveRows();
    // After the rows with an equal key, as a freshly read table would most likely have it.
    const auto at =
        std::upper_bound(rows_.begin(), rows_.end(), row.sortKey,
                         [](const QByteArray& k, const Row& r) { return k < r.sortKey; });
    const int to = int(at - rows_.begin());
    beginInsertRows({}, to, to);
    rows_.insert(at, std::move(row));
    endInsertRows();
    current_ = to;
    if (to != from) Q_EMIT afterScroll();
}

bool TableDataset::placeCurrentRowByServer() {
    const std::optional<WindowSource> source = windowSource();
    Row& stored = rows_[size_t(current_)];
    int to = -1;
    if (source && stored.id != 0 && source->orderField >= 0) {
        // The row is stored already: a count that fails is not the store's failure.
        try {
            to = placeOf(*source, stored.values[source->orderField], stored.id);
        } catch (const DbError&) {
            to = -1;
        }
    }
    if (to < 0) return false;
    const int from = current_;
    stored.tie = stored.id;
    // One move, not a removal and an insertion: in between, a view reading the places around
    // it would read windows of a server that holds the row already.
    to = qBound(0, to, int(rows_.size()) - 1);
    if (to != from) {
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        if (to > from)
            std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
        else
            std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
        keyIndexDirty_ = true;
        current_ = to;
        endMoveRows();
    }
    if (to != from) Q_EMIT afterScroll();
    return true;
}

void TableDataset::dropCurrentRowIfFilteredOut() {
    const FilterExpression filter = activeFilter();
    if (filter.isEmpty() || current_ < 0) return;
    const Row& row = rows_[size_t(current_)];
    if (filter.matches([&](const QString& c) { return row.values[fieldIndex(c)]; })) return;
    const int r = current_;
    beginRemoveRows({}, r, r);
    rows_.erase(rows_.begin() + r);
    keyIndexDirty_ = true;
    endRemoveRows();
    current_ = rows_.empty() ? -1 : qMin(r, int(rows_.size()) - 1);
    eof_ = bof_ = rows_.empty();
    Q_EMIT afterScroll();
}

// --- Model editing ---------------------------------------------------------------------------

Qt::ItemFlags TableDataset::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Dataset::flags(index);
    if (!readOnly_ && index.isValid()) f |= Qt::ItemIsEditable;
    return f;
}

bool TableDataset::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || readOnly_) return false;
    try {
        if (index.row() != current_ && !setCurrentRow(index.row())) return false;
        if (!edit()) return false;
        Field(*this, columnName(index.column())).setValue(value);
        return true;
    } catch (const DbError&) {
        // A value the column cannot take (a letter in a number column) leaves the cell as it was.
        return false;
    }
}

}  // namespace polcaro::db
