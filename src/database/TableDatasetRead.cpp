// Reading a table: the keys-first row read, the batched fetch of row values, findKey and the
// photos read on demand.
#include "database/TableDataset.h"

#include "database/DatasetSupport.h"
#include "database/ExactMatch.h"
#include "database/RowIdentity.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace polcaro::db {

using detail::bindable;
using detail::usage;

void TableDataset::prepareFields() {
    fields_.clear();
    blobFields_.clear();
    const Table* t = schemaTable(table_);
    if (!t) {
        // A table outside the schema (the remote catalogue's) is learned from the server.
        QSqlQuery q =
            connection_.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted(table_)), {},
                             QStringLiteral("open"));
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            if (f.metaType().id() == QMetaType::QByteArray)
                blobFields_ << f.name();
            else
                fields_.push_back({f.name(), columnTypeOf(f.metaType()), 0, {}, {}, false});
        }
        keyField_ = fieldIndex(key_);
        learnCharsets();
        return;
    }
    for (const Column& c : t->columns) {
        if (c.isBlob())
            blobFields_ << c.name;
        else
            fields_.push_back({c.name, c.type, c.width, {}, {}, false});
    }
    keyField_ = fieldIndex(key_);
    learnCharsets();
}

void TableDataset::learnCharsets() {
    // A table made beforehand may have another character set than latin2: the order weights
    // of a stored row and the client-side character check follow what the columns really have.
    QSqlQuery q =
        connection_.exec(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_SET_NAME, COLLATION_NAME "
                                        "FROM information_schema.COLUMNS "
                                        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                         {table_}, QStringLiteral("open"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]+$"));
    rowIdColumn_.clear();
    while (q.next()) {
        // The invisible primary key the schema steps add: rows are told apart by it.
        if (q.value(0).toString() == rowIdColumn()) rowIdColumn_ = rowIdColumn();
        if (fieldIndex(q.value(0).toString()) < 0 &&
            readAlongColumns_.contains(q.value(0).toString(), Qt::CaseInsensitive)) {
            // Its kind matters only for writing, which it never is; its value stays as read.
            FieldInfo along{q.value(0).toString(), ColumnType::Integer, 0, {}, {}, true};
            fields_.push_back(along);
            continue;
        }
        const int i = fieldIndex(q.value(0).toString());
        if (i < 0) continue;
        const QString charset = q.value(1).toString();
        const QString collation = q.value(2).toString();
        // They stand in SQL as names: only plain identifiers are taken.
        if (!name.match(charset).hasMatch() || !name.match(collation).hasMatch()) continue;
        fields_[size_t(i)].charset = charset;
        fields_[size_t(i)].collation = collation;
    }
}

QString TableDataset::whereFilter(QVariantList& params) const {
    const FilterExpression filter = activeFilter();
    if (filter.isEmpty()) return serverCondition_;
    const QString sql = filter.sql(params, [this](const QString& c) { return quoted(c); });
    if (serverCondition_.isEmpty()) return sql;
    return QStringLiteral("(%1) AND (%2)").arg(sql, serverCondition_);
}

void TableDataset::setServerCondition(const QString& condition) {
    if (condition == serverCondition_) return;
    if (isOpen() && !rowsPending() && currentRow() >= 0) knownRow(currentRow());
    serverCondition_ = condition;
    if (isOpen()) refresh();
}

void TableDataset::checkSource() const {
    // The columns the rows will be read with, none of them read: a missing table or column
    // or a refused read fails the open, as reading the rows would.
    QStringList cols;
    for (const FieldInfo& f : fields_) cols << quoted(f.name);
    connection_.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0")
                         .arg(cols.join(QStringLiteral(", ")), quoted(table_)),
                     {}, QStringLiteral("open"));
}

QString TableDataset::rowSelect(QVariantList& params) const {
    if (keyField_ < 0) usage(QStringLiteral("Ismeretlen kulcsoszlop: %1.%2").arg(table_, key_));
    QStringList cols{quoted(key_)};
    if (!orderColumn_.isEmpty()) {
        // The collation weight (bytes that compare in the server's order) lets a stored row
        // find its place in the order without asking the server to sort again.
        cols << (orderIsText() ? QStringLiteral("WEIGHT_STRING(%1)").arg(quoted(orderColumn_))
                               : quoted(orderColumn_));
    }
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), quoted(table_));
    const QString where = whereFilter(params);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return sql + orderClause();
}

std::optional<Dataset::WindowSource> TableDataset::windowSource() const {
    // Windows continue from a row by its order value and identity: without either, the keys
    // are read whole.
    if (orderColumn_.isEmpty() || rowIdColumn_.isEmpty() || keyField_ < 0) return std::nullopt;
    WindowSource s;
    s.from = quoted(table_);
    s.where = whereFilter(s.params);
    s.order = quoted(orderColumn_);
    s.orderField = fieldIndex(orderColumn_);
    s.orderIsKey = s.orderField == keyField_;
    s.weight = orderIsText() ? QStringLiteral("WEIGHT_STRING(%1)").arg(s.order) : s.order;
    s.key = quoted(key_);
    s.tie = quoted(rowIdColumn_);
    return s;
}

void TableDataset::fetchValues(const std::vector<int>& rows, bool all) const {
    const QList<QByteArray> wanted = keysToFetch(rows, all);
    if (wanted.isEmpty()) return;

    QStringList cols;
    for (const FieldInfo& f : fields_) cols << quoted(f.name);
    // Rows that share a key but not their place in the order (the lendings of one title in
    // time order) are told apart by the order weight each place was read with.
    const bool byWeight =
        !orderColumn_.isEmpty() && orderColumn_.compare(key_, Qt::CaseInsensitive) != 0;
    const bool textOrder = byWeight && orderIsText();
    if (byWeight)
        cols << (textOrder ? QStringLiteral("WEIGHT_STRING(%1)").arg(quoted(orderColumn_))
                           : quoted(orderColumn_));
    if (!rowIdColumn_.isEmpty()) cols << quoted(rowIdColumn_);
    QVariantList params;
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), quoted(table_));
    QStringList conditions;
    const QString filter = whereFilter(params);
    if (!filter.isEmpty()) conditions << QLatin1Char('(') + filter + QLatin1Char(')');
    if (!all) conditions << keyCondition(quoted(key_), wanted, params);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("fetch"));
    QHash<QByteArray, QList<FetchedRow>> fetched = readFetched(q, byWeight, textOrder);
    settleFetched(wanted, fetched, byWeight);
}

QVariant TableDataset::fromServer(int field, const QVariant& v) const {
    if (v.isNull()) return QVariant();
    // A read-along column keeps the driver's own value (a DATE stays a QDate).
    if (fields_[size_t(field)].readAlong) return v;
    switch (fields_[size_t(field)].type) {
        case ColumnType::Integer:
            return v.toInt();
        case ColumnType::Real:
            return v.toDouble();
        case ColumnType::Boolean:
            return v.toInt() != 0;
        default:
            return v.toString();
    }
}

// --- Search ----------------------------------------------------------------------------------

bool TableDataset::findKey(const QVariant& value) {
    if (!isOpen() || !checkBrowseMode()) return false;
    const int row = keyRow(value);
    if (row < 0) return false;
    moveTo(row);
    return true;
}

int TableDataset::keyRow(const QVariant& value) const {
    if (!isOpen()) return -1;
    needRows();
    QString text = value.toString();
    if (fields_[size_t(keyField_)].type == ColumnType::Char) {
        // The server drops trailing blanks of CHAR values, so a stored key never has them.
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    }
    if (hasUnreadRows()) {
        if (const std::optional<int> row = keyRowByServer(text)) return *row;
    }
    // A key compares by its text, as RowKey holds it.
    const QByteArray wanted = text.toUtf8();
    return findRow([&](const Row& r) { return !r.key.isNull() && r.key.lookupBytes() == wanted; });
}

std::optional<int> TableDataset::keyRowByServer(const QString& text) const {
    const std::optional<WindowSource> source = windowSource();
    if (!source || !source->orderIsKey) return std::nullopt;
    // The first row of that exact key in the order: its identity, then its place.
    QVariantList params = source->params;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(source->tie, source->from);
    if (!source->where.isEmpty()) sql += QLatin1Char('(') + source->where + QStringLiteral(") AND ");
    sql += indexedExactMatch(quoted(key_), bindable(text), params);
    sql += QStringLiteral(" ORDER BY %1, %2 LIMIT 1").arg(source->order, source->tie);
    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("open"));
    if (!q.next()) return -1;
    const qint64 tie = q.value(0).toLongLong();
    const int row = confirmedPlace(placeOf(*source, bindable(text), tie), tie);
    // Rows changed elsewhere since they were read: the client's search decides.
    if (row < 0) return std::nullopt;
    return row;
}

int TableDataset::rowOfId(qint64 id) const {
    if (!isOpen() || !hasRowIdentity() || id == 0) return -1;
    needRows();
    const auto withId = [&] { return findRow([&](const Row& r) { return r.id == id; }); };
    if (const int row = withId(); row >= 0) return row;
    // Only the rows whose values were read carry their identity: the server names the key of
    // the row, and the rows of that key are read.
    QSqlQuery q = connection_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(quoted(key_), quoted(table_), quoted(rowIdColumn_)),
                                   {id}, QStringLiteral("fetch"));
    if (!q.next()) return -1;
    const QByteArray key = RowKey::lookupBytesOf(fromServer(keyField_, q.value(0)));
    std::vector<int> rows;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].loaded() && rows_[i].key.lookupBytes() == key) rows.push_back(int(i));
    if (!rows.empty()) fetchValues(rows, false);
    return withId();
}

// --- Photos ----------------------------------------------------------------------------------

void TableDataset::setBlobBuffer(const QString& name, const QByteArray& bytes) {
    if (!isEditing()) usage(QStringLiteral("Az adatrekord nincs szerkesztés alatt !"));
    QString canonical = name;
    for (const QString& b : blobFields_)
        if (b.compare(name, Qt::CaseInsensitive) == 0) canonical = b;
    blobBuffer_.insert(canonical, bytes);
    modified_ = true;
    Q_EMIT dataChange();
}

QByteArray TableDataset::blob(const QString& name) const {
    if (!blobFields_.contains(name, Qt::CaseInsensitive)) return Dataset::blob(name);
    if (isEditing()) {
        for (auto it = blobBuffer_.cbegin(); it != blobBuffer_.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        if (state_ == DatasetState::Insert) return {};
    }
    needRows();
    if (current_ < 0) return {};
    const Row& row = loadedRow(current_);
    if (row.gone) return {};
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

}  // namespace polcaro::db
