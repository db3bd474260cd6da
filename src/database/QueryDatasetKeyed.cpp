// The keys-first reading of a query dataset: the order values of the matching rows first, the
// whole rows in batches later, each batch through the order column's index and matched to its
// places by the exact order value.
#include "database/QueryDataset.h"

#include "database/DatasetSupport.h"
#include "database/RowIdentity.h"

#include <QSqlField>
#include <QSqlRecord>

namespace polcaro::db {

QString KeyedSelect::sql() const {
    QString out = QStringLiteral("SELECT %1 FROM %2").arg(columns, table);
    if (!where.isEmpty()) out += QStringLiteral(" WHERE ") + where;
    return out + QStringLiteral(" ORDER BY ") + order;
}

void QueryDataset::setKeyedSelect(const KeyedSelect& select, const QVariantList& params) {
    clearSql();
    lines_ << select.sql();
    params_ = params;
    keyed_ = select;
}

bool QueryDataset::readsKeysOnly() const {
    // A filter or an order of the dataset's own applies to the whole rows: those read whole.
    return keyed_.has_value() && !isFiltered() && orderColumn_.isEmpty();
}

void QueryDataset::prepareKeyedFields() {
    // No row is read: the server answers with the columns alone.
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(keyed_->columns, keyed_->table), {},
        QStringLiteral("open"));
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields_.push_back({rec.fieldName(i), columnTypeOf(rec.field(i).metaType()), 0, {}, {}, false});
    keyField_ = fieldIndex(keyed_->order);
    if (keyField_ < 0) detail::usage(QStringLiteral("Ismeretlen rendező oszlop: ") + keyed_->order);
    QString table = keyed_->table;
    table.remove(QLatin1Char('`'));
    QSqlQuery ties = connection_.exec(
        QStringLiteral("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                       "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
        {table, rowIdColumn()}, QStringLiteral("open"));
    keyedTies_ = ties.next();
}

std::optional<Dataset::WindowSource> QueryDataset::windowSource() const {
    if (!readsKeysOnly() || !keyedTies_ || keyField_ < 0) return std::nullopt;
    // A search's condition cannot use the order column's index: a window in the order would
    // walk the index and read row after row until a window of matches is found, which for a
    // rare word is every row (several times the scan and sort of reading every match's key).
    if (!keyed_->where.isEmpty()) return std::nullopt;
    WindowSource s;
    s.from = keyed_->table;
    s.where = keyed_->where;
    s.params = params_;
    s.order = keyed_->order;
    s.orderField = keyField_;
    s.orderIsKey = true;
    s.key = keyed_->order;
    s.tie = quoteIdentifier(rowIdColumn());
    return s;
}

QString QueryDataset::keySelect() const {
    QString out = QStringLiteral("SELECT %1 FROM %2").arg(keyed_->order, keyed_->table);
    if (!keyed_->where.isEmpty()) out += QStringLiteral(" WHERE ") + keyed_->where;
    return out + QStringLiteral(" ORDER BY ") + keyed_->order;
}

void QueryDataset::fetchValues(const std::vector<int>& rows, bool all) const {
    if (!keyed_ || keyField_ < 0) return;
    // Every place of a wanted order value is settled together: the server's rows of that value
    // are ties, and fill its places in any order.
    const QList<QByteArray> wanted = keysToFetch(rows, all);
    if (wanted.isEmpty()) return;

    QVariantList params = params_;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(keyed_->columns, keyed_->table);
    QStringList conditions;
    if (!keyed_->where.isEmpty()) conditions << QLatin1Char('(') + keyed_->where + QLatin1Char(')');
    if (!all) conditions << keyCondition(keyed_->order, wanted, params);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("fetch"));
    QHash<QByteArray, QList<FetchedRow>> fetched = readFetched(q, false, false);
    settleFetched(wanted, fetched, false);
}

}  // namespace polcaro::db
