// Re-reading the rows of some keys only: after a change that touched the rows of one title, the
// dataset reads those rows again instead of every row of the table.
#include "database/TableDataset.h"

#include "database/DatasetSupport.h"

#include <algorithm>

namespace polcaro::db {

using detail::bindable;

namespace {

// A few keys, matched against every row of a large dataset by their lookup bytes.
class KeySet {
public:
    void add(const RowKey& key) {
        if (!contains(key)) bytes_ << key.lookupBytes();
    }
    bool contains(const RowKey& key) const {
        const QByteArray& b = key.lookupBytes();
        for (const QByteArray& k : bytes_)
            if (k.size() == b.size() && k == b) return true;
        return false;
    }

private:
    QList<QByteArray> bytes_;
};

}  // namespace

void TableDataset::refreshKeys(const QVariantList& values) {
    if (!isOpen() || !checkBrowseMode()) return;
    if (values.isEmpty()) return;
    // Rows not read yet are read fresh at their first need, the changed ones with them.
    if (rowsPending()) return;
    // Without an order a re-read row has no place to go but the one the server gives.
    if (orderColumn_.isEmpty()) {
        refresh();
        return;
    }
    // Read a window at a time, the rows of those keys may lie in places not read yet: the
    // rows are read again as refresh() reads them (the first window, the count, the current
    // row's window), which costs no more than finding those places would.
    if (hasUnreadRows()) {
        refresh();
        return;
    }

    // The keys asked for, as the rows hold them (the server drops trailing blanks of CHAR).
    KeySet keys;
    QVariantList params;
    QStringList marks;
    bool withNull = false;
    const bool charKey = fields_[size_t(keyField_)].type == ColumnType::Char;
    for (const QVariant& v : values) {
        if (v.isNull()) {
            withNull = true;
            keys.add(RowKey());
            continue;
        }
        QVariant key = v;
        if (charKey) {
            QString s = v.toString();
            while (s.endsWith(QLatin1Char(' '))) s.chop(1);
            key = s;
        }
        keys.add(RowKey::fromVariant(key));
        marks << QStringLiteral("?");
        params << bindable(key);
    }

    // Every row of those keys as the server compares them, within the filter, in the order.
    QStringList cols;
    for (const FieldInfo& f : fields_) cols << quoted(f.name);
    const bool textOrder = orderIsText();
    cols << (textOrder ? QStringLiteral("WEIGHT_STRING(%1)").arg(quoted(orderColumn_))
                       : quoted(orderColumn_));
    if (!rowIdColumn_.isEmpty()) cols << quoted(rowIdColumn_);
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
            r.key = RowKey::fromVariant(r.values[keyField_]);
            r.sortKey = encodeSortKey(q.value(n), textOrder);
            if (!rowIdColumn_.isEmpty()) r.id = q.value(n + 1).toLongLong();
            // A key the server finds equal but written otherwise is re-read as well: its rows
            // are replaced too, so no row is held twice.
            keys.add(r.key);
            fresh.push_back(std::move(r));
        }
    }

    const int wasIndex = current_;
    const RowKey wasKey = current_ >= 0 ? rows_[size_t(current_)].key : RowKey();
    const QVector<QVariant> wasValues =
        current_ >= 0 ? rows_[size_t(current_)].values : QVector<QVariant>();
    const qint64 wasId = current_ >= 0 ? rows_[size_t(current_)].id : 0;
    bool currentReread = false;
    keyIndexDirty_ = true;

    // Growing leaves room for more, so that the next rows added need not move every row.
    if (rows_.capacity() < rows_.size() + fresh.size())
        rows_.reserve(rows_.size() + rows_.size() / 16 + fresh.size() + 16);

    // The old rows of those keys, and where each row read goes once they have left: after the
    // rows of an equal order value, as placeCurrentRow puts a stored row.
    std::vector<int> old;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (keys.contains(rows_[i].key)) old.push_back(int(i));
    std::vector<int> places;
    for (const Row& r : fresh) {
        const int at = int(
            std::upper_bound(rows_.begin(), rows_.end(), r.sortKey,
                             [](const QByteArray& k, const Row& row) { return k < row.sortKey; }) -
            rows_.begin());
        places.push_back(at - int(std::lower_bound(old.begin(), old.end(), at) - old.begin()));
    }
    const bool oneRun = old.empty() || old.back() - old.front() + 1 == int(old.size());
    const int runStart = old.empty() ? (places.empty() ? 0 : places.front()) : old.front();
    const bool inPlace =
        oneRun && std::all_of(places.begin(), places.end(), [&](int p) { return p == runStart; });

    if (inPlace) {
        // The common case (the rows of one title in the title order): the rows read take the
        // old rows' places, so at most the difference in number moves the rows after them.
        const int before = int(old.size());
        const int after = int(fresh.size());
        if (current_ >= runStart + before) {
            current_ += after - before;
        } else if (current_ >= runStart && before > 0) {
            currentReread = true;
            current_ = -1;
        }
        const int common = qMin(before, after);
        for (int i = 0; i < common; ++i) rows_[size_t(runStart + i)] = std::move(fresh[size_t(i)]);
        if (common > 0)
            Q_EMIT dataChanged(index(runStart, 0),
                               index(runStart + common - 1, int(fields_.size()) - 1));
        if (before > after) {
            beginRemoveRows({}, runStart + after, runStart + before - 1);
            rows_.erase(rows_.begin() + runStart + after, rows_.begin() + runStart + before);
            endRemoveRows();
        } else if (after > before) {
            beginInsertRows({}, runStart + before, runStart + after - 1);
            rows_.insert(rows_.begin() + runStart + before,
                         std::make_move_iterator(fresh.begin() + before),
                         std::make_move_iterator(fresh.end()));
            endInsertRows();
        }
    } else {
        // The old rows leave, a run of neighbours at a time, from the end.
        for (int k = int(old.size()) - 1; k >= 0;) {
            const int last = old[size_t(k)];
            int first = last;
            while (k > 0 && old[size_t(k - 1)] == first - 1) first = old[size_t(--k)];
            --k;
            if (current_ > last) {
                current_ -= last - first + 1;
            } else if (current_ >= first) {
                currentReread = true;
                current_ = -1;
            }
            beginRemoveRows({}, first, last);
            rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
            endRemoveRows();
        }
        // The rows read join in their places; each goes after those placed before it.
        for (size_t i = 0; i < fresh.size(); ++i) {
            const int to = places[i] + int(i);
            beginInsertRows({}, to, to);
            rows_.insert(rows_.begin() + to, std::move(fresh[i]));
            if (current_ >= to) ++current_;
            endInsertRows();
        }
    }

    if (currentReread) {
        // As refresh() finds it: among the rows of its key the one with its values, else the
        // first of them, else the row now at its index.
        KeySet was;
        was.add(wasKey);
        std::vector<int> same;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (was.contains(rows_[i].key)) same.push_back(int(i));
        int found = -1;
        if (same.size() > 1 && wasId != 0)
            for (int i : same)
                if (rows_[size_t(i)].id == wasId) found = i;
        if (found < 0 && same.size() > 1 && !wasValues.isEmpty())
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
