// Reading a large dataset a window at a time. The first read brings the keys of one window
// from the start and, when there are more rows, the count from the server; the places beyond
// hold no key. A place asked for later is read with its neighbours through the order column's
// index: after the nearest place read before it, before the nearest one after it, or, far from
// both, from the nearer end of the rows (LIMIT … OFFSET). Ties of the order are broken by the
// table's invisible primary key, so a window continues exactly where the last one ended.
#include "database/Dataset.h"

#include "database/DatasetSupport.h"

#include <QSqlQuery>
#include <algorithm>

namespace polcaro::db {

using detail::bindable;

std::vector<Dataset::Row> Dataset::readKeys(const WindowSource& source, const QString& keyset,
                                            const QVariantList& keysetParams, bool backwards,
                                            int offset, int limit) const {
    QVariantList params = source.params;
    QStringList cols{source.key};
    if (!source.weight.isEmpty()) cols << source.weight;
    cols << source.tie;
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), source.from);
    QStringList conditions;
    if (!source.where.isEmpty()) conditions << QLatin1Char('(') + source.where + QLatin1Char(')');
    if (!keyset.isEmpty()) {
        conditions << QLatin1Char('(') + keyset + QLatin1Char(')');
        params += keysetParams;
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    sql += QStringLiteral(" ORDER BY %1%3, %2%3").arg(source.order, source.tie, direction);
    if (limit >= 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    if (limit >= 0 && offset > 0) sql += QStringLiteral(" OFFSET %1").arg(offset);

    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("open"));
    std::vector<Row> out;
    // Room for rows added later (a store, a re-read of some keys), so that adding one does not
    // move every row to a larger buffer.
    if (q.size() > 0) out.reserve(size_t(q.size()) + size_t(q.size()) / 16 + 16);
    const bool withWeight = !source.weight.isEmpty();
    const bool textOrder = withWeight && orderIsText();
    const int tieAt = withWeight ? 2 : 1;
    while (q.next()) {
        Row r;
        r.key = RowKey::fromVariant(fromServer(keyField_, q.value(0)));
        if (withWeight) r.sortKey = encodeSortKey(q.value(1), textOrder);
        r.tie = q.value(tieAt).toLongLong();
        out.push_back(std::move(r));
    }
    if (backwards) std::reverse(out.begin(), out.end());
    return out;
}

void Dataset::readFirstWindow(const WindowSource& source, std::vector<Row>& out) const {
    out = readKeys(source, {}, {}, false, 0, windowRows_);
    if (int(out.size()) < windowRows_) return;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(source.from);
    if (!source.where.isEmpty()) sql += QStringLiteral(" WHERE ") + source.where;
    QSqlQuery q = connection_.exec(sql, source.params, QStringLiteral("open"));
    const qint64 total = q.next() ? q.value(0).toLongLong() : 0;
    if (total <= qint64(out.size())) return;
    Row unread;
    unread.unread = true;
    out.reserve(size_t(total) + size_t(total) / 16 + 16);
    out.resize(size_t(total), unread);
}

void Dataset::readAllKeys(const WindowSource& source, std::vector<Row>& out) const {
    out = readKeys(source, {}, {}, false, 0, -1);
}

bool Dataset::keysetFrom(const WindowSource& source, int row, bool backwards, QString& keyset,
                         QVariantList& params) const {
    const Row& r = rows_[size_t(row)];
    if (r.unread || r.gone) return false;
    const qint64 tie = r.tie != 0 ? r.tie : r.id;
    if (tie == 0) return false;
    QVariant value;
    if (source.orderIsKey) {
        value = r.key.toVariant();
    } else if (r.loaded() && source.orderField >= 0) {
        value = r.values[source.orderField];
    } else {
        QSqlQuery q = connection_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(source.order, source.from, source.tie),
                                       {tie}, QStringLiteral("open"));
        if (!q.next()) return false;
        value = source.orderField >= 0 ? fromServer(source.orderField, q.value(0)) : q.value(0);
    }
    const QString& o = source.order;
    const QString& t = source.tie;
    if (value.isNull()) {
        // Nulls come first in the order.
        keyset = backwards ? QStringLiteral("%1 IS NULL AND %2 < ?").arg(o, t)
                           : QStringLiteral("%1 IS NOT NULL OR %2 > ?").arg(o, t);
        params << tie;
        return true;
    }
    keyset = backwards ? QStringLiteral("%1 < ? OR %1 IS NULL OR (%1 = ? AND %2 < ?)").arg(o, t)
                       : QStringLiteral("%1 > ? OR (%1 = ? AND %2 > ?)").arg(o, t);
    params << bindable(value) << bindable(value) << tie;
    return true;
}

void Dataset::readWindowAround(int row) const {
    const std::optional<WindowSource> source = windowSource();
    const int n = int(rows_.size());
    // The run of unread places that holds the row.
    int a = row;
    while (a > 0 && rows_[size_t(a - 1)].unread) --a;
    int b = row;
    while (b + 1 < n && rows_[size_t(b + 1)].unread) ++b;
    const int w = windowRows_;
    const auto gone = [this](Row& r) {
        // A place the server has no row for any more (rows removed elsewhere since the count).
        r = Row();
        r.gone = true;
        r.values = QVector<QVariant>(int(fields_.size()));
    };
    const auto fillForwards = [&](int from, int count, std::vector<Row>& got) {
        for (int k = 0; k < count; ++k) {
            Row& slot = rows_[size_t(from + k)];
            if (k < int(got.size()))
                slot = std::move(got[size_t(k)]);
            else
                gone(slot);
        }
    };
    const auto fillBackwards = [&](int to, int count, std::vector<Row>& got) {
        const int missing = count - int(got.size());
        for (int k = 0; k < count; ++k) {
            Row& slot = rows_[size_t(to - count + 1 + k)];
            if (k >= missing)
                slot = std::move(got[size_t(k - missing)]);
            else
                gone(slot);
        }
    };
    keyIndexDirty_ = true;
    QString keyset;
    QVariantList params;
    if (!source) {
        // The source can no longer be read by windows (its order changed): nothing to read by.
        for (int i = a; i <= b; ++i) gone(rows_[size_t(i)]);
        return;
    }
    if (a > 0 && row - a < w && keysetFrom(*source, a - 1, false, keyset, params)) {
        const int count = qMin(b - a + 1, w);
        std::vector<Row> got = readKeys(*source, keyset, params, false, 0, count);
        fillForwards(a, count, got);
        return;
    }
    keyset.clear();
    params.clear();
    if (b + 1 < n && b - row < w && keysetFrom(*source, b + 1, true, keyset, params)) {
        const int count = qMin(b - a + 1, w);
        std::vector<Row> got = readKeys(*source, keyset, params, true, 0, count);
        fillBackwards(b, count, got);
        return;
    }
    // Far from every place read: from the nearer end, the row a quarter into the window. A
    // row being inserted is the dataset's own: the server's places do not count it.
    const int start = qMax(a, row - w / 4);
    const int end = qMin(b, start + w - 1);
    const int count = end - start + 1;
    const int own = state_ == DatasetState::Insert ? current_ : -1;
    const int serverStart = own >= 0 && own < start ? start - 1 : start;
    const int serverAfter = own > end ? n - 2 - end : n - 1 - end;
    if (serverStart <= serverAfter) {
        std::vector<Row> got = readKeys(*source, {}, {}, false, serverStart, count);
        fillForwards(start, count, got);
    } else {
        std::vector<Row> got = readKeys(*source, {}, {}, true, serverAfter, count);
        fillBackwards(end, count, got);
    }
}

int Dataset::placeOf(const WindowSource& source, const QVariant& value, qint64 tie) const {
    QVariantList params = source.params;
    const QString& o = source.order;
    const QString& t = source.tie;
    QString before;
    if (value.isNull()) {
        before = QStringLiteral("%1 IS NULL AND %2 < ?").arg(o, t);
        params << tie;
    } else {
        before = QStringLiteral("%1 < ? OR %1 IS NULL OR (%1 = ? AND %2 < ?)").arg(o, t);
        params << bindable(value) << bindable(value) << tie;
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(source.from);
    if (!source.where.isEmpty()) sql += QLatin1Char('(') + source.where + QStringLiteral(") AND ");
    sql += QLatin1Char('(') + before + QLatin1Char(')');
    QSqlQuery q = connection_.exec(sql, params, QStringLiteral("open"));
    return q.next() ? q.value(0).toInt() : 0;
}

int Dataset::confirmedPlace(int place, qint64 tie) const {
    if (place < 0 || place >= int(rows_.size()) || tie == 0) return -1;
    const Row& r = knownRow(place);
    return !r.gone && (r.tie == tie || r.id == tie) ? place : -1;
}

const Dataset::Row& Dataset::knownRow(int row) const {
    if (rows_[size_t(row)].unread) readWindowAround(row);
    return rows_[size_t(row)];
}

bool Dataset::hasUnreadRows() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.unread; });
}

void Dataset::needAllKeys(bool insideReset) const {
    if (!hasUnreadRows()) return;
    const std::optional<WindowSource> source = windowSource();
    std::vector<Row> fresh;
    if (source) readAllKeys(*source, fresh);
    keyIndexDirty_ = true;
    // The row being inserted is the dataset's own, not the server's.
    const int own = state_ == DatasetState::Insert ? current_ : -1;
    const auto serverIndex = [own](int i) { return own >= 0 && i > own ? i - 1 : i; };
    const size_t held = rows_.size() - (own >= 0 ? 1 : 0);
    bool lineUp = source && fresh.size() == held;
    for (size_t i = 0; lineUp && i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (int(i) == own || r.unread || r.gone) continue;
        const Row& f = fresh[size_t(serverIndex(int(i)))];
        if (r.key != f.key || (r.tie != 0 && r.tie != f.tie)) lineUp = false;
    }
    if (lineUp || isEditing()) {
        // The places read so far keep their rows (and values); the others take the server's.
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (!rows_[i].unread) continue;
            const size_t j = size_t(serverIndex(int(i)));
            if (j < fresh.size())
                rows_[i] = std::move(fresh[j]);
            else {
                rows_[i] = Row();
                rows_[i].gone = true;
                rows_[i].values = QVector<QVariant>(int(fields_.size()));
            }
        }
        return;
    }
    // Another workstation added or removed rows meanwhile: the rows are replaced, and the
    // current row is found again by its tie, else its key.
    auto* self = const_cast<Dataset*>(this);
    const Row was = current_ >= 0 ? rows_[size_t(current_)] : Row();
    const qint64 wasTie = was.tie != 0 ? was.tie : was.id;
    if (!insideReset) self->beginResetModel();
    rows_ = std::move(fresh);
    int found = -1;
    for (size_t i = 0; i < rows_.size() && found < 0 && wasTie != 0; ++i)
        if (rows_[i].tie == wasTie) found = int(i);
    for (size_t i = 0; i < rows_.size() && found < 0 && current_ >= 0; ++i)
        if (rows_[i].key == was.key) found = int(i);
    if (found < 0 && !rows_.empty()) found = qBound(0, current_, int(rows_.size()) - 1);
    self->current_ = rows_.empty() ? -1 : found;
    self->eof_ = self->bof_ = rows_.empty();
    if (!insideReset) self->endResetModel();
}

}  // namespace polcaro::db
