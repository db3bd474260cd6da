#pragma once
// A read-only dataset over a statement. The SQL text is built line by line and every user value
// goes in as a bound parameter (a LIKE pattern is one parameter). The filter and an order
// column, when set, wrap the statement, so the server applies them.
//
// A statement given as a KeyedSelect is read keys first: opening reads only the order column
// of the matching rows, in the server's order, which gives the count and the rows' places at
// once; the whole rows are fetched in batches when a grid, a walk or a report first needs them.

#include "database/Dataset.h"

#include <optional>

namespace polcaro::db {

// A single-table statement that a query dataset can read keys first. The order column also
// finds a row again (rows with the same exact value of it are ties, and interchangeable), so it
// should be indexed: every batch is read through it.
struct KeyedSelect {
    QString columns;  // the select list of a row: "*" or named columns
    QString table;
    QString where;  // the condition, with a "?" for each parameter; empty: every row
    QString order;  // the ORDER BY column

    // The whole statement, as reading every row at once would run it.
    QString sql() const;
};

class QueryDataset : public Dataset {
    Q_OBJECT
public:
    explicit QueryDataset(Connection& connection, QObject* parent = nullptr);

    void clearSql();
    void addSql(const QString& line);
    void setSql(const QString& sql);
    QString sql() const { return lines_.join(QLatin1Char('\n')); }
    // Positional parameters, in the order of the "?" marks.
    void addParam(const QVariant& value) { params_ << value; }
    void setParams(const QVariantList& values) { params_ = values; }
    const QVariantList& params() const { return params_; }

    // Closes the dataset and sets `select` with the parameters of its condition, to be read
    // keys first. sql() gives the whole statement. While a filter or an order column is set,
    // the rows are read whole instead.
    void setKeyedSelect(const KeyedSelect& select, const QVariantList& params);
    bool isKeyed() const { return keyed_.has_value(); }

protected:
    QString rowSelect(QVariantList& params) const override;
    void prepareFields() override;
    bool readsKeysOnly() const override;
    QString selectionSelect(std::vector<int>& fields, QVariantList& params) const override;
    void fetchValues(const std::vector<int>& rows, bool all) const override;
    std::optional<WindowSource> windowSource() const override;

private:
    // The columns of the keyed statement's rows, and the order column among them.
    void prepareKeyedFields();
    // The keyed statement's order column alone, in its order.
    QString keySelect() const;

    QStringList lines_;
    QVariantList params_;
    std::optional<KeyedSelect> keyed_;
    // The keyed statement's table has the invisible primary key, which breaks ties of the
    // order: its rows can be read a window at a time.
    bool keyedTies_ = false;
};

// Runs statements without a result (CREATE, DELETE, UPDATE): the command object of the data
// module.
class SqlCommand {
public:
    explicit SqlCommand(Connection& connection) : connection_(connection) {}
    void clear() { lines_.clear(); }
    void add(const QString& line) { lines_ << line; }
    // Runs the text with bound parameters; returns the number of rows affected. Throws DbError.
    int execute(const QVariantList& params = {});

private:
    Connection& connection_;
    QStringList lines_;
};

}  // namespace polcaro::db
