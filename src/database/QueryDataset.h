#pragma once
// A read-only dataset over a statement. The SQL text is built line by line and every user value
// goes in as a bound parameter (a LIKE pattern is one parameter). The filter and an order
// column, when set, wrap the statement, so the server applies them.

#include "database/Dataset.h"

namespace polcaro::db {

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

protected:
    QString rowSelect(QVariantList& params) const override;
    void prepareFields() override;

private:
    QStringList lines_;
    QVariantList params_;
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
