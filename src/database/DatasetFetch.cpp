// The shared parts of fetching whole rows by key for the datasets that read keys first: which
// keys a fetch settles, the key condition of its statement, and giving each row its values.
#include "database/Dataset.h"

#include <QSet>
#include <QSqlQuery>

namespace polcaro::db {

QList<QByteArray> Dataset::keysToFetch(const std::vector<int>& rows, bool all) const {
    if (all) needAllKeys();
    if (keyIndexDirty_) {
        keySlots_.clear();
        for (size_t i = 0; i < rows_.size(); ++i)
            if (!rows_[i].unread) keySlots_[rows_[i].key.lookupBytes()].push_back(int(i));
        keyIndexDirty_ = false;
    }
    QList<QByteArray> wanted;
    if (all) {
        for (auto it = keySlots_.cbegin(); it != keySlots_.cend(); ++it)
            for (int i : it.value())
                if (!rows_[size_t(i)].loaded()) {
                    wanted << it.key();
                    break;
                }
        return wanted;
    }
    QSet<QByteArray> seen;
    for (int i : rows) {
        if (rows_[size_t(i)].unread) continue;
        const QByteArray& k = rows_[size_t(i)].key.lookupBytes();
        if (!seen.contains(k)) {
            seen.insert(k);
            wanted << k;
        }
    }
    return wanted;
}

QHash<QByteArray, QList<Dataset::FetchedRow>> Dataset::readFetched(QSqlQuery& q, bool weightColumn,
                                                                   bool textOrder) const {
    QHash<QByteArray, QList<FetchedRow>> fetched;
    const int n = int(fields_.size());
    while (q.next()) {
        FetchedRow f;
        f.values.resize(n);
        for (int i = 0; i < n; ++i) f.values[i] = fromServer(i, q.value(i));
        if (weightColumn) f.sortKey = encodeSortKey(q.value(n), textOrder);
        if (!rowIdColumn_.isEmpty()) f.id = q.value(weightColumn ? n + 1 : n).toLongLong();
        fetched[RowKey::lookupBytesOf(f.values[keyField_])].append(std::move(f));
    }
    return fetched;
}

QString Dataset::keyCondition(const QString& column, const QList<QByteArray>& keys,
                              QVariantList& params) const {
    // The server compares under the column's collation, so it may bring rows whose key only
    // equals a wanted one there; settleFetched matches by exact bytes and leaves those out.
    QStringList marks;
    bool withNull = false;
    for (const QByteArray& k : keys) {
        const RowKey& key = rows_[size_t(keySlots_.value(k).front())].key;
        if (key.isNull()) {
            withNull = true;
            continue;
        }
        marks << QStringLiteral("?");
        params << key.toVariant();
    }
    QStringList terms;
    if (!marks.isEmpty())
        terms << QStringLiteral("%1 IN (%2)").arg(column, marks.join(QLatin1Char(',')));
    if (withNull) terms << QStringLiteral("%1 IS NULL").arg(column);
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void Dataset::settleFetched(const QList<QByteArray>& keys,
                            QHash<QByteArray, QList<FetchedRow>>& fetched, bool byWeight) const {
    const auto take = [](Row& r, QList<FetchedRow>& found, qsizetype i) {
        r.values = std::move(found[i].values);
        r.id = found[i].id;
        found.removeAt(i);
    };
    const int n = int(fields_.size());
    for (const QByteArray& k : keys) {
        QList<FetchedRow> found = fetched.take(k);
        const QVector<int> slots = keySlots_.value(k);
        // Rows already held (stored or fetched before) keep theirs.
        for (int i : slots) {
            const Row& r = rows_[size_t(i)];
            if (!r.loaded()) continue;
            for (qsizetype j = 0; j < found.size(); ++j)
                if (found[j].id == r.id && found[j].values == r.values) {
                    found.removeAt(j);
                    break;
                }
        }
        // Each place takes a row of its own order weight (rows of one key in another column's
        // order: the lendings of one title in time order); a place whose row changed its order
        // value elsewhere takes one of those left.
        std::vector<int> open;
        for (int i : slots) {
            Row& r = rows_[size_t(i)];
            if (r.loaded()) continue;
            qsizetype match = -1;
            // The row read with this place's identity, where the key read brought one.
            if (r.tie != 0)
                for (qsizetype j = 0; j < found.size() && match < 0; ++j)
                    if (found[j].id == r.tie) match = j;
            if (byWeight && match < 0)
                for (qsizetype j = 0; j < found.size() && match < 0; ++j)
                    if (found[j].sortKey == r.sortKey) match = j;
            if (match >= 0)
                take(r, found, match);
            else
                open.push_back(i);
        }
        for (int i : open) {
            Row& r = rows_[size_t(i)];
            if (!found.isEmpty()) {
                take(r, found, 0);
            } else {
                // Removed or changed by another workstation since the keys were read: shown
                // with its key alone, and any store or delete on it fails into the retry
                // question.
                r.gone = true;
                r.values = QVector<QVariant>(n);
                r.values[keyField_] = r.key.toVariant();
            }
        }
    }
}

}  // namespace polcaro::db
