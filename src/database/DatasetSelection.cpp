// Reading the rows a dataset stands for once, whole and in order, with one forward-only
// statement and without touching the dataset's own rows (Dataset::readSelection).
#include "database/Dataset.h"
#include "database/DatasetSupport.h"
#include "database/QueryDataset.h"
#include "database/TableDataset.h"

#include <QSqlRecord>

#include <algorithm>
#include <numeric>

namespace polcaro::db {

namespace {

// Every field: 0, 1, … n - 1.
std::vector<int> allFields(int n) {
    std::vector<int> fields(size_t(std::max(n, 0)));
    std::iota(fields.begin(), fields.end(), 0);
    return fields;
}

}  // namespace

RowStream Dataset::readSelection(const QStringList& columns) const {
    if (!isOpen()) detail::usage(QStringLiteral("Az adathalmaz nincs megnyitva !"));
    std::vector<int> fields;
    for (const QString& c : columns) {
        const int i = fieldIndex(c);
        if (i < 0) detail::usage(QStringLiteral("Ismeretlen oszlop: ") + c);
        if (std::find(fields.begin(), fields.end(), i) == fields.end()) fields.push_back(i);
    }
    QVariantList params;
    const QString sql = selectionSelect(fields, params);
    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("export"));
    // A query that has not read its rows yet has not learned its columns: its result's.
    if (fields_.empty()) fields = allFields(q.record().count());
    return RowStream(*this, std::move(q), std::move(fields));
}

QString Dataset::selectionSelect(std::vector<int>& fields, QVariantList& params) const {
    // Rows read whole already: the dataset's own statement is the one.
    if (readsKeysOnly()) detail::usage(QStringLiteral("selectionSelect: keys-first dataset"));
    fields = allFields(int(fields_.size()));
    return rowSelect(params);
}

RowStream::RowStream(const Dataset& dataset, QSqlQuery query, std::vector<int> fields)
    : dataset_(&dataset),
      query_(std::move(query)),
      fields_(std::move(fields)),
      size_(query_.size()) {
    int n = int(dataset.fields().size());
    for (int f : fields_) n = std::max(n, f + 1);
    values_.resize(n);
}

bool RowStream::next() {
    if (!query_.next()) return false;
    for (int c = 0; c < int(fields_.size()); ++c)
        values_[fields_[size_t(c)]] = dataset_->fromServer(fields_[size_t(c)], query_.value(c));
    return true;
}

QString TableDataset::selectionSelect(std::vector<int>& fields, QVariantList& params) const {
    if (fields.empty()) fields = allFields(int(fields_.size()));
    QStringList cols;
    for (int f : fields) cols << quoted(fields_[size_t(f)].name);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), quoted(table_));
    const QString where = whereFilter(params);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return sql + orderClause();
}

QString TableDataset::orderClause() const {
    // Without an order column the keys came from the key's index when unfiltered and in the
    // table's own order when filtered: the key makes it one order, and the identity orders the
    // rows of one key (or one order value) as the index holds them.
    QString out =
        QStringLiteral(" ORDER BY ") + quoted(orderColumn_.isEmpty() ? key_ : orderColumn_);
    if (!rowIdColumn_.isEmpty()) out += QStringLiteral(", ") + quoted(rowIdColumn_);
    return out;
}

QString QueryDataset::selectionSelect(std::vector<int>& fields, QVariantList& params) const {
    if (!readsKeysOnly()) return Dataset::selectionSelect(fields, params);
    // The keyed statement whole: the rows of the key read, in its order.
    fields = allFields(int(fields_.size()));
    params = params_;
    return keyed_->sql();
}

}  // namespace polcaro::db
