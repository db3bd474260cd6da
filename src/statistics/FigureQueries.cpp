/*
 * Builds and runs the aggregate statements over one table. The counts and maxima go through
 * scalar(), which reads a single cell. The ranked and the earliest or latest values go through
 * group(), which lets the server group, sort and return one row, so only the ORDER BY text differs
 * between them.
 */
#include "statistics/FigureQueries.h"

#include "common/DecimalText.h"
#include "database/Connection.h"
#include "database/Schema.h"

namespace polcaro::statistics {

namespace {

QString q(const QString& name) {
    return db::quoteIdentifier(name);
}

// The condition "holds a value": not NULL and not empty.
QString hasValue(const QString& column) {
    // One comparison covers both cases: for NULL it yields NULL, which WHERE does not accept as
    // true.
    return q(column) + QStringLiteral(" <> ''");
}

}  // namespace

// Only a reference to the connection is kept, so the connection must outlive this object.
FigureQueries::FigureQueries(const db::Connection& connection, QString table)
    : connection_(connection), table_(std::move(table)) {}

QVariant FigureQueries::scalar(const QString& sql) const {
    QSqlQuery query = connection_.exec(sql, {}, QStringLiteral("Statisztika"));
    // No row gives an invalid QVariant, which the counts turn into 0.
    return query.next() ? query.value(0) : QVariant();
}

qint64 FigureQueries::rowCount() const {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + q(table_)).toLongLong();
}

qint64 FigureQueries::countWithValue(const QString& column) const {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + q(table_) + QStringLiteral(" WHERE ") +
                  hasValue(column))
        .toLongLong();
}

qint64 FigureQueries::countEmpty(const QString& column) const {
    // NULL = '' is not true in SQL, so NULL needs its own test for this count to complement
    // countWithValue.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + q(table_) + QStringLiteral(" WHERE ") +
                  q(column) + QStringLiteral(" IS NULL OR ") + q(column) + QStringLiteral(" = ''"))
        .toLongLong();
}

qint64 FigureQueries::countTrue(const QString& column) const {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + q(table_) + QStringLiteral(" WHERE ") +
                  q(column) + QStringLiteral(" <> 0"))
        .toLongLong();
}

// `order` goes into the statement as it stands, so callers quote the column in it. It may also use
// `n`, the alias of the group's row count.
ValueCount FigureQueries::group(const QString& column, const QString& order) const {
    const QString sql =
        QStringLiteral("SELECT ") + q(column) + QStringLiteral(", COUNT(*) AS n FROM ") +
        q(table_) + QStringLiteral(" WHERE ") + hasValue(column) + QStringLiteral(" GROUP BY ") +
        q(column) + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT 1");
    QSqlQuery query = connection_.exec(sql, {}, QStringLiteral("Statisztika"));
    if (!query.next()) return {};
    return {query.value(0).toString(), query.value(1).toLongLong()};
}

// With A twice and B and C once each, the order is B, C, A and the answer is B with 1. Without the
// second sort key the server could return either B or C.
ValueCount FigureQueries::leastCommon(const QString& column) const {
    return group(column, QStringLiteral("n ASC, ") + q(column) + QStringLiteral(" ASC"));
}

ValueCount FigureQueries::mostCommon(const QString& column) const {
    return group(column, QStringLiteral("n DESC, ") + q(column) + QStringLiteral(" ASC"));
}

ValueCount FigureQueries::earliest(const QString& column) const {
    return group(column, q(column) + QStringLiteral(" ASC"));
}

ValueCount FigureQueries::latest(const QString& column) const {
    return group(column, q(column) + QStringLiteral(" DESC"));
}

qint64 FigureQueries::distinctCount(const QString& column) const {
    return scalar(QStringLiteral("SELECT COUNT(DISTINCT ") + q(column) + QStringLiteral(") FROM ") +
                  q(table_) + QStringLiteral(" WHERE ") + hasValue(column))
        .toLongLong();
}

QString FigureQueries::largestInteger(const QString& column) const {
    const QVariant v =
        scalar(QStringLiteral("SELECT MAX(") + q(column) + QStringLiteral(") FROM ") + q(table_));
    // MAX over no rows, or over NULLs alone, is NULL.
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong());
}

QString FigureQueries::largestReal(const QString& column) const {
    const QVariant v =
        scalar(QStringLiteral("SELECT MAX(") + q(column) + QStringLiteral(") FROM ") + q(table_));
    return v.isNull() ? QString() : decimalText(v.toDouble());
}

}  // namespace polcaro::statistics
