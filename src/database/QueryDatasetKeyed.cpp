// The keys-first reading of a query dataset: the order values of the matching rows first, the
// whole rows in batches later, each batch through the order column's index and matched to its
// places by the exact order value.
#include "database/QueryDataset.h"

#include "database/DatasetSupport.h"

#include <QSet>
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
        fields_.push_back({rec.fieldName(i), columnTypeOf(rec.field(i).metaType()), 0, {}, {}});
    keyField_ = fieldIndex(keyed_->order);
    if (keyField_ < 0) detail::usage(QStringLiteral("Ismeretlen rendező oszlop: ") + keyed_->order);
}

QString QueryDataset::keySelect() const {
    QString out = QStringLiteral("SELECT %1 FROM %2").arg(keyed_->order, keyed_->table);
    if (!keyed_->where.isEmpty()) out += QStringLiteral(" WHERE ") + keyed_->where;
    return out + QStringLiteral(" ORDER BY ") + keyed_->order;
}

void QueryDataset::fetchValues(const std::vector<int>& rows, bool all) const {
    if (!keyed_ || keyField_ < 0) return;
    if (keyIndexDirty_) {
        keySlots_.clear();
        for (size_t i = 0; i < rows_.size(); ++i)
            keySlots_[rows_[i].key.lookupBytes()].push_back(int(i));
        keyIndexDirty_ = false;
    }
    // Every place of a wanted order value is settled together: the server's rows of that value
    // are ties, and fill its places in any order.
    QList<QByteArray> wanted;
    if (all) {
        for (auto it = keySlots_.cbegin(); it != keySlots_.cend(); ++it)
            for (int i : it.value())
                if (!rows_[size_t(i)].loaded()) {
                    wanted << it.key();
                    break;
                }
    } else {
        QSet<QByteArray> seen;
        for (int i : rows) {
            const QByteArray& k = rows_[size_t(i)].key.lookupBytes();
            if (!seen.contains(k)) {
                seen.insert(k);
                wanted << k;
            }
        }
    }
    if (wanted.isEmpty()) return;

    QVariantList params = params_;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(keyed_->columns, keyed_->table);
    QStringList conditions;
    if (!keyed_->where.isEmpty()) conditions << QLatin1Char('(') + keyed_->where + QLatin1Char(')');
    if (!all) {
        // The comparison follows the column's collation, so it may bring rows whose value only
        // equals a wanted one in it; those are left out below.
        QStringList marks;
        bool withNull = false;
        for (const QByteArray& k : wanted) {
            const QVariant key = rows_[size_t(keySlots_.value(k).front())].key.toVariant();
            if (key.isNull()) {
                withNull = true;
                continue;
            }
            marks << QStringLiteral("?");
            params << key;
        }
        QStringList keyTerms;
        if (!marks.isEmpty())
            keyTerms
                << QStringLiteral("%1 IN (%2)").arg(keyed_->order, marks.join(QLatin1Char(',')));
        if (withNull) keyTerms << QStringLiteral("%1 IS NULL").arg(keyed_->order);
        conditions << QLatin1Char('(') + keyTerms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    QHash<QByteArray, QList<QVector<QVariant>>> fetched;
    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("fetch"));
    const int n = int(fields_.size());
    while (q.next()) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i) values[i] = fromServer(i, q.value(i));
        fetched[RowKey::lookupBytesOf(values[keyField_])].append(std::move(values));
    }
    for (const QByteArray& k : wanted) {
        QList<QVector<QVariant>> found = fetched.take(k);
        const QVector<int> slots = keySlots_.value(k);
        // Places already filled keep their rows.
        for (int i : slots) {
            const Row& r = rows_[size_t(i)];
            if (!r.loaded()) continue;
            const qsizetype same = found.indexOf(r.values);
            if (same >= 0) found.removeAt(same);
        }
        for (int i : slots) {
            Row& r = rows_[size_t(i)];
            if (r.loaded()) continue;
            if (!found.isEmpty()) {
                r.values = found.takeFirst();
            } else {
                // Removed or changed by another workstation since the keys were read: shown
                // with its order value alone.
                r.gone = true;
                r.values = QVector<QVariant>(n);
                r.values[keyField_] = r.key.toVariant();
            }
        }
    }
}

}  // namespace polcaro::db
