#include "books/GalleryPageReader.h"

#include "database/Connection.h"
#include "database/Schema.h"
#include "database/SchemaSteps.h"

#include <algorithm>

namespace polcaro::books {

namespace {

const QString kOperation = QStringLiteral("gallery");

// Whether two order weights tie: equal, or both null.
bool sameGroup(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a == b;
}

// Ranks from the group's start along rows in the order; the first row's is given (0: unknown).
template <typename Rows>
void rankForward(Rows& rows, int firstRank) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            rows[i].fromStart = firstRank;
        } else if (sameGroup(rows[i].weight, rows[i - 1].weight)) {
            rows[i].fromStart = rows[i - 1].fromStart > 0 ? rows[i - 1].fromStart + 1 : 0;
        } else {
            rows[i].fromStart = 1;
        }
    }
}

// Ranks from the group's end along rows read backwards, the first being the last of its group.
template <typename Rows>
void rankBackward(Rows& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].fromEnd =
            i > 0 && sameGroup(rows[i].weight, rows[i - 1].weight) ? rows[i - 1].fromEnd + 1 : 1;
}

}  // namespace

int GalleryPageReader::countPhotos() {
    page_.reset();
    // Another workstation may have run the schema steps since the last look; once there, the
    // marker stays.
    if (!markerFound_)
        markerFound_ = db::columnExists(connection_, db::currentDatabase(connection_),
                                        QStringLiteral("Konyv"), db::photoMarkerColumn());
    hasPhoto_ = db::hasPhotoCondition(markerFound_);
    // Counted by the server on the marker's index: only whether a photo is there.
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT COUNT(*) FROM `Konyv` WHERE %1").arg(hasPhoto_), {}, kOperation);
    return q.next() ? q.value(0).toInt() : 0;
}

void GalleryPageReader::useColumn(const QString& column) {
    if (column == column_) return;
    page_.reset();
    column_.clear();
    const db::Table* table = db::schemaTable(QStringLiteral("Konyv"));
    const db::Column* c = table ? table->column(column) : nullptr;
    textColumn_ = !c || c->isText();
    // The index that starts with the column, as the server has it (a table made beforehand
    // may lack it): the pages are read along it, and ties stay in its order.
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT INDEX_NAME FROM information_schema.STATISTICS "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Konyv' "
                       "AND COLUMN_NAME = ? AND SEQ_IN_INDEX = 1 ORDER BY INDEX_NAME LIMIT 1"),
        {column}, kOperation);
    index_ = q.next() ? q.value(0).toString() : QString();
    column_ = column;
}

QString GalleryPageReader::source() const {
    if (index_.isEmpty()) return QStringLiteral("`Konyv`");
    return QStringLiteral("`Konyv` FORCE INDEX (%1)").arg(db::quoteIdentifier(index_));
}

QString GalleryPageReader::select(const QString& where, bool descending, int limit,
                                  int offset) const {
    const QString c = db::quoteIdentifier(column_);
    QString sql = QStringLiteral("SELECT `CIM`, `SZERZO`, `FOTO`, %1, %2 FROM %3 WHERE %4")
                      .arg(c, textColumn_ ? QStringLiteral("WEIGHT_STRING(%1)").arg(c) : c,
                           source(), hasPhoto_);
    if (!where.isEmpty()) sql += QStringLiteral(" AND ") + where;
    // The numbers are the reader's own, never typed text.
    sql += QStringLiteral(" ORDER BY %1%2 LIMIT %3")
               .arg(c, descending ? QStringLiteral(" DESC") : QString())
               .arg(limit);
    if (offset > 0) sql += QStringLiteral(" OFFSET %1").arg(offset);
    return sql;
}

std::vector<GalleryPageReader::Row> GalleryPageReader::rows(const QString& sql,
                                                            const QVariantList& params) const {
    std::vector<Row> out;
    QSqlQuery q = connection_.exec(sql, params, kOperation);
    while (q.next()) {
        Row r;
        r.photo.title = q.value(0).toString();
        r.photo.author = q.value(1).toString();
        r.photo.photo = q.value(2).toByteArray();
        r.value = q.value(3);
        r.weight = q.value(4);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<GalleryPageReader::Row> GalleryPageReader::fromStart(int count, int offset) const {
    std::vector<Row> out = rows(select({}, false, count, offset), {});
    // Past the start the first row's group may begin before it.
    rankForward(out, offset == 0 ? 1 : 0);
    return out;
}

std::vector<GalleryPageReader::Row> GalleryPageReader::fromEnd(int count) const {
    std::vector<Row> out = rows(select({}, true, count, 0), {});
    rankBackward(out);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<GalleryPageReader::Row> GalleryPageReader::after(const Row& edge, int rank,
                                                             int count) const {
    // The edge's group comes first (nulls before every value); its first `rank` rows are on
    // the pages before.
    const QString c = db::quoteIdentifier(column_);
    std::vector<Row> out =
        edge.value.isNull()
            ? rows(select({}, false, count, rank), {})
            : rows(select(QStringLiteral("%1 >= ?").arg(c), false, count, rank), {edge.value});
    rankForward(out, out.empty() || !sameGroup(out.front().weight, edge.weight) ? 1 : rank + 1);
    return out;
}

std::vector<GalleryPageReader::Row> GalleryPageReader::before(const Row& edge, int rank,
                                                              int count) const {
    const QString c = db::quoteIdentifier(column_);
    // The rows of the edge's group before it, in the order...
    const int inGroup = std::min(rank - 1, count);
    std::vector<Row> group;
    if (inGroup > 0) {
        group = rows(select(QStringLiteral("%1 <=> ?").arg(c), false, inGroup, rank - 1 - inGroup),
                     {edge.value});
        rankForward(group, rank - inGroup);
    }
    // ... after the rows of the groups before it, read backwards from the nearest (nulls come
    // before every value).
    std::vector<Row> out;
    if (count > inGroup && !edge.value.isNull()) {
        out =
            rows(select(QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(c), true, count - inGroup, 0),
                 {edge.value});
        rankBackward(out);
        std::reverse(out.begin(), out.end());
    }
    out.insert(out.end(), std::make_move_iterator(group.begin()),
               std::make_move_iterator(group.end()));
    return out;
}

int GalleryPageReader::rankFromStart(Row& row) const {
    if (row.fromStart > 0 || row.fromEnd <= 0) return row.fromStart;
    QSqlQuery q = connection_.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 <=> ?")
                                       .arg(source(), hasPhoto_, db::quoteIdentifier(column_)),
                                   {row.value}, kOperation);
    const int group = q.next() ? q.value(0).toInt() : 0;
    row.fromStart = std::max(0, group - row.fromEnd + 1);
    return row.fromStart;
}

std::vector<GalleryPhoto> GalleryPageReader::read(const QString& column, int photos, int first,
                                                  int last) {
    useColumn(column);
    // The page read before is the edge to go on from; it is forgotten unless this read works.
    std::optional<Page> known = std::move(page_);
    page_.reset();
    const int count = last - first + 1;
    if (first < 1 || count <= 0) return {};
    std::vector<Row> got;
    int rank = 0;
    if (first == 1) {
        got = fromStart(count, 0);
    } else if (last == photos) {
        got = fromEnd(count);
    } else if (known && first == known->last + 1 && (rank = rankFromStart(known->lastRow)) > 0) {
        got = after(known->lastRow, rank, count);
    } else if (known && last == known->first - 1 && (rank = rankFromStart(known->firstRow)) > 0) {
        got = before(known->firstRow, rank, count);
    } else {
        // No edge next to the page: counted from the start.
        got = fromStart(count, first - 1);
    }
    std::vector<GalleryPhoto> out;
    out.reserve(got.size());
    for (Row& r : got) out.push_back(std::move(r.photo));
    if (!got.empty()) page_ = Page{first, first + int(got.size()) - 1, got.front(), got.back()};
    return out;
}

}  // namespace polcaro::books
