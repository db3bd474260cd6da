// Re-reading the rows of some keys only: after a change that touched the rows of one title, the
// dataset reads those rows again instead of every row of the table.
#include "database/TableDataset.h"

#include "database/DatasetSupport.h"

#include <QSet>
#include <algorithm>

namespace polcaro::db {

using detail::bindable;

namespace {

// A key as a set member; null keys have their own marker.
QString keyMember(const QVariant& key) {
    return key.isNull() ? QStringLiteral("\u0000null") : key.toString();
}

}  // namespace

void TableDataset::refreshKeys(const QVariantList& values) {
    if (!isOpen() || !checkBrowseMode()) return;
    // Without an order a re-read row has no place to go but the one the server gives.
    if (orderColumn_.isEmpty() || values.isEmpty()) {
        refresh();
        return;
    }

    // The keys asked for, as the rows hold them (the server drops trailing blanks of CHAR).
    QSet<QString> keys;
    QVariantList params;
    QStringList marks;
    bool withNull = false;
    const bool charKey = fields_[size_t(keyField_)].type == ColumnType::Char;
    for (const QVariant& v : values) {
        if (v.isNull()) {
            withNull = true;
            keys.insert(keyMember(v));
            continue;
        }
        QVariant key = v;
        if (charKey) {
            QString s = v.toString();
            while (s.endsWith(QLatin1Char(' '))) s.chop(1);
            key = s;
        }
        keys.insert(keyMember(key));
        marks << QStringLiteral("?");
        params << bindable(key);
    }

    // Every row of those keys as the server compares them, within the filter, in the order.
    QStringList cols;
    for (const FieldInfo& f : fields_) cols << quoted(f.name);
    const bool textOrder = orderIsText();
    cols << (textOrder ? QStringLiteral("HEX(WEIGHT_STRING(%1))").arg(quoted(orderColumn_))
                       : quoted(orderColumn_));
    QStringList keyTerms;
    if (!marks.isEmpty())
        keyTerms << QStringLiteral("%1 IN (%2)").arg(quoted(key_), marks.join(QLatin1Char(',')));
    if (withNull) keyTerms << QStringLiteral("%1 IS NULL").arg(quoted(key_));
    QStringList conditions{QLatin1Char('(') + keyTerms.join(QStringLiteral(" OR ")) +
                           QLatin1Char(')')};
    QVariantList filterParams;
    const QString filter = whereFilter(filterParams);
    if (!filter.isEmpty()) conditions << QLatin1Char('(') + filter + QLatin1Char(')');
    params += filterParams;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                            .arg(cols.join(QStringLiteral(", ")), quoted(table_),
                                 conditions.join(QStringLiteral(" AND ")), quoted(orderColumn_));

    // Read before anything changes: a read that fails leaves the rows as they were.
    std::vector<Row> fresh;
    {
        QSqlQuery q = connection_.exec(sql, params, QStringLiteral("open"));
        const int n = int(fields_.size());
        while (q.next()) {
            Row r;
            r.values.resize(n);
            for (int i = 0; i < n; ++i) r.values[i] = fromServer(i, q.value(i));
            r.key = r.values[keyField_];
            r.sortKey = encodeSortKey(q.value(n), textOrder);
            // A key the server finds equal but written otherwise is re-read as well: its rows
            // are replaced too, so no row is held twice.
            keys.insert(keyMember(r.key));
            fresh.push_back(std::move(r));
        }
    }

    const int wasIndex = current_;
    const QVariant wasKey = current_ >= 0 ? rows_[size_t(current_)].key : QVariant();
    const QVector<QVariant> wasValues =
        current_ >= 0 ? rows_[size_t(current_)].values : QVector<QVariant>();
    bool currentReread = false;
    keyIndexDirty_ = true;

    // The old rows of those keys leave, a run of neighbours at a time, from the end.
    for (int end = int(rows_.size()) - 1; end >= 0;) {
        if (!keys.contains(keyMember(rows_[size_t(end)].key))) {
            --end;
            continue;
        }
        int begin = end;
        while (begin > 0 && keys.contains(keyMember(rows_[size_t(begin - 1)].key))) --begin;
        if (current_ > end) {
            current_ -= end - begin + 1;
        } else if (current_ >= begin) {
            currentReread = true;
            current_ = -1;
        }
        beginRemoveRows({}, begin, end);
        rows_.erase(rows_.begin() + begin, rows_.begin() + end + 1);
        endRemoveRows();
        end = begin - 1;
    }

    // The rows read join in their places, after the rows of an equal order value, as
    // placeCurrentRow puts a stored row.
    for (Row& r : fresh) {
        const auto at =
            std::upper_bound(rows_.begin(), rows_.end(), r.sortKey,
                             [](const QByteArray& k, const Row& row) { return k < row.sortKey; });
        const int to = int(at - rows_.begin());
        beginInsertRows({}, to, to);
        rows_.insert(at, std::move(r));
        if (current_ >= to) ++current_;
        endInsertRows();
    }

    if (currentReread) {
        // As refresh() finds it: among the rows of its key the one with its values, else the
        // first of them, else the row now at its index.
        std::vector<int> same;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].key == wasKey) same.push_back(int(i));
        int found = -1;
        if (same.size() > 1 && !wasValues.isEmpty())
            for (int i : same)
                if (rows_[size_t(i)].values == wasValues) found = i;
        if (found < 0 && !same.empty()) found = same.front();
        if (found < 0) found = rows_.empty() ? -1 : qBound(0, wasIndex, int(rows_.size()) - 1);
        current_ = found;
    } else if (current_ < 0 && !rows_.empty()) {
        current_ = 0;  // the first row of a list that was empty
    }
    eof_ = bof_ = rows_.empty();
    Q_EMIT afterRefresh();
    Q_EMIT afterScroll();
    Q_EMIT dataChange();
}

}  // namespace polcaro::db
