#include "database/TableDataset.h"

#include "common/Latin2.h"

#include <QSqlField>
#include <QSqlRecord>
#include <cstring>

namespace polcaro::db {
namespace {

[[noreturn]] void usage(const QString& text) {
    throw DbError(DbError::Kind::Usage, QStringLiteral("dataset"), text);
}

bool isText(ColumnType t) {
    return t == ColumnType::Char || t == ColumnType::VarChar || t == ColumnType::Text;
}

QVariant bindable(const QVariant& v) {
    // Booleans travel as 1/0 so that the server compares them with the stored tiny integers.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

}  // namespace

TableDataset::TableDataset(Connection& connection, QString tableName, QString keyColumn,
                           QObject* parent)
    : Dataset(connection, parent), table_(std::move(tableName)), key_(std::move(keyColumn)) {
    orderColumn_ = key_;
}

void TableDataset::prepareFields() {
    fields_.clear();
    blobFields_.clear();
    const Table* t = schemaTable(table_);
    if (!t) {
        // A table outside the schema (the remote catalogue's) is learned from the server.
        QSqlQuery q = connection_.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(table_)),
                                       {}, QStringLiteral("open"));
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            if (f.metaType().id() == QMetaType::QByteArray)
                blobFields_ << f.name();
            else
                fields_.push_back({f.name(), columnTypeOf(f.metaType()), 0});
        }
        return;
    }
    for (const Column& c : t->columns) {
        if (c.isBlob())
            blobFields_ << c.name;
        else
            fields_.push_back({c.name, c.type, c.width});
    }
}

QString TableDataset::rowSelect(QVariantList& params) const {
    QStringList cols;
    for (const FieldInfo& f : fields_)
        cols << quoted(f.name);
    if (!orderColumn_.isEmpty()) {
        const int i = fieldIndex(orderColumn_);
        // The collation weight (as hex text, which orders like the bytes) lets a stored row
        // find its place in the order without asking the server to sort again.
        cols << (isText(fields_[size_t(i)].type)
                     ? QStringLiteral("HEX(WEIGHT_STRING(%1))").arg(quoted(orderColumn_))
                     : quoted(orderColumn_));
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")),
                                                          quoted(table_));
    const FilterExpression filter = activeFilter();
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") +
               filter.sql(params, [this](const QString& c) { return quoted(c); });
    if (!orderColumn_.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quoted(orderColumn_);
    return sql;
}

QVariant TableDataset::fromServer(int field, const QVariant& v) const {
    if (v.isNull())
        return QVariant();
    switch (fields_[size_t(field)].type) {
        case ColumnType::Integer: return v.toInt();
        case ColumnType::Real: return v.toDouble();
        case ColumnType::Boolean: return v.toInt() != 0;
        default: return v.toString();
    }
}

// --- Search ----------------------------------------------------------------------------------

bool TableDataset::findKey(const QVariant& value) {
    if (!isOpen() || !checkBrowseMode())
        return false;
    const int k = fieldIndex(key_);
    QString wanted = value.toString();
    if (fields_[size_t(k)].type == ColumnType::Char) {
        // The server drops trailing blanks of CHAR values, so a stored key never has them.
        while (wanted.endsWith(QLatin1Char(' ')))
            wanted.chop(1);
    }
    const int row = findRow([&](const Row& r) {
        return !r.values[k].isNull() && r.values[k].toString() == wanted;
    });
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

// --- Editing ---------------------------------------------------------------------------------

bool TableDataset::checkBrowseMode() {
    if (!isEditing())
        return true;
    if (modified_)
        return post();
    cancel();
    return true;
}

bool TableDataset::beginInsert(int position) {
    if (!isOpen())
        usage(QStringLiteral("Az adattábla nincs megnyitva: ") + table_);
    if (!checkBrowseMode())
        return false;
    position = qBound(0, position, int(rows_.size()));
    Row blank;
    blank.values.resize(int(fields_.size()));
    beginInsertRows({}, position, position);
    rows_.insert(rows_.begin() + position, blank);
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

bool TableDataset::insert() { return beginInsert(current_ < 0 ? 0 : current_); }

bool TableDataset::append() { return beginInsert(int(rows_.size())); }

bool TableDataset::edit() {
    if (isEditing())
        return true;
    if (!isOpen())
        usage(QStringLiteral("Az adattábla nincs megnyitva: ") + table_);
    if (rows_.empty())
        return insert();
    const bool ok = withRetry(FailedOperation::Edit, [this] { lockRow(rows_[size_t(current_)]); });
    if (!ok)
        return false;
    buffer_ = rows_[size_t(current_)].values;
    blobBuffer_.clear();
    modified_ = false;
    setState(DatasetState::Edit);
    return true;
}

bool TableDataset::post() {
    if (!isEditing())
        return true;
    if (!withRetry(FailedOperation::Post, [this] { storeRow(); }))
        return false;
    setState(DatasetState::Browse);
    placeCurrentRow();
    dropCurrentRowIfFilteredOut();
    Q_EMIT afterPost();
    Q_EMIT dataChange();
    return true;
}

void TableDataset::cancel() {
    if (state_ == DatasetState::Insert) {
        const int row = current_;
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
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
    if (!isOpen())
        return false;
    if (state_ == DatasetState::Insert) {
        cancel();
        return true;
    }
    if (state_ == DatasetState::Edit)
        cancel();
    if (rows_.empty())
        return false;
    if (handler_ && !handler_->confirmDelete(*this))
        return false;
    const bool ok = withRetry(FailedOperation::Delete, [this] {
        QVariantList params;
        const QString where = identity(rows_[size_t(current_)], params);
        QSqlQuery q = connection_.exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(quoted(table_), where), params,
            QStringLiteral("delete"));
        if (q.numRowsAffected() < 1)
            throw DbError(DbError::Kind::RowChanged, QStringLiteral("delete"),
                          QStringLiteral("Az adatrekordot időközben egy másik felhasználó "
                                         "módosította vagy törölte !"));
    });
    if (!ok)
        return false;
    const int row = current_;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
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
            if (e.kind() == DbError::Kind::Usage)
                throw;
            if (!handler_ || handler_->onError(*this, what, e) == ErrorAnswer::Abort)
                return false;
        }
    }
}

// The WHERE condition that finds `row` again by every value it was read with. The key column
// comes first in its plain form, so the server reaches the candidates through its index; the
// binary collation makes text comparisons exact in letter case.
QString TableDataset::identity(const Row& row, QVariantList& params) const {
    QStringList parts;
    const int k = fieldIndex(key_);
    const QVariant& key = row.values[k];
    if (key.isNull()) {
        parts << QStringLiteral("%1 IS NULL").arg(quoted(key_));
    } else {
        parts << QStringLiteral("%1 = ?").arg(quoted(key_));
        params << bindable(key);
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
        const QString col = quoted(fields_[i].name);
        const QVariant& v = row.values[int(i)];
        if (v.isNull()) {
            parts << QStringLiteral("%1 IS NULL").arg(col);
        } else if (isText(fields_[i].type)) {
            parts << QStringLiteral("%1 COLLATE latin2_bin = ?").arg(col);
            params << v;
        } else {
            parts << QStringLiteral("%1 = ?").arg(col);
            params << bindable(v);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

void TableDataset::lockRow(const Row& row) const {
    // Locks the row for a moment: a lock held by another workstation makes this wait the
    // session's short lock timeout and fail, and a row that is gone fails at once. Inside a
    // transaction of the caller the lock stays until that transaction ends.
    std::optional<Transaction> tx;
    if (!connection_.inTransaction())
        tx.emplace(connection_);
    QVariantList params;
    const QString where = identity(row, params);
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1 FOR UPDATE").arg(quoted(table_), where),
        params, QStringLiteral("edit"));
    if (!q.next())
        throw DbError(DbError::Kind::RowChanged, QStringLiteral("edit"),
                      QStringLiteral("Az adatrekordot időközben egy másik felhasználó "
                                     "módosította vagy törölte !"));
}

void TableDataset::checkRepresentable() const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (!isText(fields_[i].type))
            continue;
        const QVariant& v = buffer_[int(i)];
        if (v.isNull())
            continue;
        if (const auto bad = firstNonLatin2(v.toString())) {
            DbError e(DbError::Kind::Unrepresentable, QStringLiteral("post"),
                      QStringLiteral("A(z) %1 mező olyan karaktert tartalmaz (%2), amelyet az "
                                     "adatbázis nem tud tárolni !")
                          .arg(fields_[i].name, QString(*bad)));
            e.column = fields_[i].name;
            e.character = *bad;
            throw e;
        }
    }
}

void TableDataset::storeRow() {
    checkRepresentable();
    Row& row = rows_[size_t(current_)];
    QStringList cols;
    QVariantList params;
    if (state_ == DatasetState::Insert) {
        for (size_t i = 0; i < fields_.size(); ++i) {
            cols << quoted(fields_[i].name);
            params << bindable(buffer_[int(i)]);
        }
        for (auto it = blobBuffer_.cbegin(); it != blobBuffer_.cend(); ++it) {
            cols << quoted(it.key());
            params << (it.value().isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                            : QVariant(it.value()));
        }
        const QString marks = QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','));
        connection_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoted(table_), cols.join(QLatin1Char(',')), marks),
                         params, QStringLiteral("post"));
    } else {
        for (size_t i = 0; i < fields_.size(); ++i) {
            const QVariant& now = buffer_[int(i)];
            const QVariant& was = row.values[int(i)];
            if (now.isNull() == was.isNull() && (now.isNull() || now == was))
                continue;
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
            QSqlQuery q = connection_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1")
                                               .arg(quoted(table_), cols.join(QLatin1Char(',')),
                                                    where),
                                           params, QStringLiteral("post"));
            if (q.numRowsAffected() < 1)
                throw DbError(DbError::Kind::RowChanged, QStringLiteral("post"),
                              QStringLiteral("Az adatrekordot időközben egy másik felhasználó "
                                             "módosította vagy törölte !"));
        }
    }
    // The row now holds what the server holds; CHAR values come back without trailing blanks.
    for (size_t i = 0; i < fields_.size(); ++i) {
        QVariant v = buffer_[int(i)];
        if (fields_[i].type == ColumnType::Char && !v.isNull()) {
            QString s = v.toString();
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            v = s;
        }
        row.values[int(i)] = v;
    }
    if (!orderColumn_.isEmpty())
        row.sortKey = sortKeyFor(row.values[fieldIndex(orderColumn_)]);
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
    if (v.isNull())
        return {};
    const int i = fieldIndex(orderColumn_);
    if (!isText(fields_[size_t(i)].type)) {
        // Not used for text: numbers sort by value, encoded so that bytes compare in order.
        const double d = v.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
        QByteArray out(1, '\x01');
        for (int b = 7; b >= 0; --b)
            out += char((bits >> (8 * b)) & 0xff);
        return out;
    }
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT HEX(WEIGHT_STRING(CAST(? AS CHAR(1000) CHARACTER SET latin2) COLLATE %1))")
            .arg(QLatin1String(kCollation)),
        {v}, QStringLiteral("order"));
    if (!q.next())
        throw DbError(DbError::Kind::Sql, QStringLiteral("order"),
                      QStringLiteral("A rendezési kulcs nem olvasható !"));
    return QByteArray(1, '\x01') + q.value(0).toString().toLatin1();
}

void TableDataset::placeCurrentRow() {
    if (orderColumn_.isEmpty() || current_ < 0)
        return;
    const int from = current_;
    Row row = rows_[size_t(from)];
    beginRemoveRows({}, from, from);
    rows_.erase(rows_.begin() + from);
    endRemoveRows();
    // After the rows with an equal key, as a freshly read table would most likely have it.
    const auto at = std::upper_bound(rows_.begin(), rows_.end(), row.sortKey,
                                     [](const QByteArray& k, const Row& r) { return k < r.sortKey; });
    const int to = int(at - rows_.begin());
    beginInsertRows({}, to, to);
    rows_.insert(at, std::move(row));
    endInsertRows();
    current_ = to;
    if (to != from)
        Q_EMIT afterScroll();
}

void TableDataset::dropCurrentRowIfFilteredOut() {
    const FilterExpression filter = activeFilter();
    if (filter.isEmpty() || current_ < 0)
        return;
    const Row& row = rows_[size_t(current_)];
    if (filter.matches([&](const QString& c) { return row.values[fieldIndex(c)]; }))
        return;
    const int r = current_;
    beginRemoveRows({}, r, r);
    rows_.erase(rows_.begin() + r);
    endRemoveRows();
    current_ = rows_.empty() ? -1 : qMin(r, int(rows_.size()) - 1);
    eof_ = bof_ = rows_.empty();
    Q_EMIT afterScroll();
}

// --- Photos ----------------------------------------------------------------------------------

void TableDataset::setBlobBuffer(const QString& name, const QByteArray& bytes) {
    if (!isEditing())
        usage(QStringLiteral("Az adatrekord nincs szerkesztés alatt !"));
    QString canonical = name;
    for (const QString& b : blobFields_)
        if (b.compare(name, Qt::CaseInsensitive) == 0)
            canonical = b;
    blobBuffer_.insert(canonical, bytes);
    modified_ = true;
    Q_EMIT dataChange();
}

QByteArray TableDataset::blob(const QString& name) const {
    if (!blobFields_.contains(name, Qt::CaseInsensitive))
        return Dataset::blob(name);
    if (isEditing()) {
        for (auto it = blobBuffer_.cbegin(); it != blobBuffer_.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        if (state_ == DatasetState::Insert)
            return {};
    }
    if (current_ < 0)
        return {};
    const Row& row = rows_[size_t(current_)];
    if (cachedBlobName_.compare(name, Qt::CaseInsensitive) == 0 && cachedBlobRow_ == row.values)
        return cachedBlob_;
    QVariantList params;
    const QString where = identity(row, params);
    QSqlQuery q = connection_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                       .arg(quoted(name), quoted(table_), where),
                                   params, QStringLiteral("photo"));
    cachedBlob_ = q.next() ? q.value(0).toByteArray() : QByteArray();
    cachedBlobName_ = name;
    cachedBlobRow_ = row.values;
    return cachedBlob_;
}

// --- Model editing ---------------------------------------------------------------------------

Qt::ItemFlags TableDataset::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Dataset::flags(index);
    if (!readOnly_ && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableDataset::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || readOnly_)
        return false;
    try {
        if (index.row() != current_ && !setCurrentRow(index.row()))
            return false;
        if (!edit())
            return false;
        Field(*this, columnName(index.column())).setValue(value);
        return true;
    } catch (const DbError&) {
        // A value the column cannot take (a letter in a number column) leaves the cell as it was.
        return false;
    }
}

}  // namespace polcaro::db
