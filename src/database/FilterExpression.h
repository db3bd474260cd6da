#pragma once
// The filter of the datasets: terms `COLUMN = value` or `COLUMN <> value` joined by
// `and`. A value is a quoted text ('' for empty, a quote doubled inside), True, False or a
// number. Empty text and NULL count as the same, and so do False and NULL.
//
// The filter becomes part of the server's WHERE clause (every value a bound parameter), and the
// same terms are evaluated on a row in the client after a store, so that a row that no longer
// matches leaves the view.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace polcaro::db {

struct FilterTerm {
    QString column;
    bool equal = true;  // false: <>
    QVariant value;     // QString, bool, or a number
};

class FilterExpression {
public:
    // Parses `text`; throws DbError(Usage) naming the fault. An empty text gives no terms.
    // `knownColumns` limits the columns a term may name.
    static FilterExpression parse(const QString& text, const QStringList& knownColumns);

    bool isEmpty() const { return terms_.empty(); }
    const std::vector<FilterTerm>& terms() const { return terms_; }

    // The condition for a WHERE clause and its parameters, in order. `quote` writes a column
    // name as SQL (e.g. back-quoted, or with a table alias).
    QString sql(QVariantList& params, const std::function<QString(const QString&)>& quote) const;

    // Evaluates the terms on a row; `value` returns a column's value. Text compares as the
    // database does: ignoring letter case and trailing blanks.
    bool matches(const std::function<QVariant(const QString&)>& value) const;

private:
    std::vector<FilterTerm> terms_;
};

}  // namespace polcaro::db
