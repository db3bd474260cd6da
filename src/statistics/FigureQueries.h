#pragma once
// The figures of one source table, computed by the server. Table and column names are the
// program's own (never user input) and stand back-quoted in the statements.
//
// The same rules hold for every figure:
// - Empty text and NULL are the same: neither is a value. A text of blanks only is empty too
//   (the collation ignores trailing blanks).
// - Values are grouped as the column's collation compares them (latin2_hungarian_ci: letter
//   case and trailing blanks ignored), as a GROUP BY of the server does.
// - Ties: among groups with the same count, the least and the most common value are both the
//   group whose value comes first in the column's collation order.

#include "statistics/Figure.h"

#include <QVariant>

namespace polcaro::db {
class Connection;
}

namespace polcaro::statistics {

struct ValueCount {
    QString value;  // empty when there is none
    qint64 count = 0;
    QString text() const { return valueWithCount(value, count); }
};

class FigureQueries {
public:
    FigureQueries(const db::Connection& connection, QString table);

    // Every row.
    qint64 rowCount() const;
    // Rows whose column holds a value / holds none / is true.
    qint64 countWithValue(const QString& column) const;
    qint64 countEmpty(const QString& column) const;
    qint64 countTrue(const QString& column) const;
    // The least and the most common value with its count; "" and 0 when there is no value.
    ValueCount leastCommon(const QString& column) const;
    ValueCount mostCommon(const QString& column) const;
    // The number of distinct values.
    qint64 distinctCount(const QString& column) const;
    // The smallest / largest value in the column's text order with the number of rows holding
    // it; "" and 0 when there is none.
    ValueCount earliest(const QString& column) const;
    ValueCount latest(const QString& column) const;
    // The largest value of an INTEGER column as decimal text, "0" when there is none; of a
    // REAL column with the decimal comma, "" when there is none.
    QString largestInteger(const QString& column) const;
    QString largestReal(const QString& column) const;

private:
    QVariant scalar(const QString& sql) const;
    ValueCount group(const QString& column, const QString& order) const;

    const db::Connection& connection_;
    QString table_;
};

}  // namespace polcaro::statistics
