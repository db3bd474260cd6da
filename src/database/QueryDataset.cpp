#include "database/QueryDataset.h"

#include <QRegularExpression>

namespace polcaro::db {

QueryDataset::QueryDataset(Connection& connection, QObject* parent) : Dataset(connection, parent) {}

void QueryDataset::clearSql() {
    close();
    lines_.clear();
    params_.clear();
    fields_.clear();
}

void QueryDataset::addSql(const QString& line) {
    lines_ << line;
}

void QueryDataset::setSql(const QString& sql) {
    clearSql();
    lines_ << sql;
}

void QueryDataset::prepareFields() {
    // The columns are learned from the result when the rows are read.
    fields_.clear();
}

QString QueryDataset::rowSelect(QVariantList& params) const {
    params = params_;
    const QString base = sql();
    if (!isFiltered() && orderColumn_.isEmpty()) return base;
    QString out = QStringLiteral("SELECT * FROM (\n%1\n) AS q").arg(base);
    if (isFiltered() && !filter().trimmed().isEmpty()) {
        // Columns are not known before the first read; any identifier is accepted here and
        // quoted, and the server refuses a column the statement does not have.
        static const QRegularExpression identifier(
            QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*(=|<>)"));
        QStringList names;
        auto it = identifier.globalMatch(filter());
        while (it.hasNext()) names << it.next().captured(1);
        const FilterExpression f = FilterExpression::parse(filter(), names);
        out += QStringLiteral(" WHERE ") + f.sql(params, [](const QString& c) -> QString {
            return QStringLiteral("q.") + quoteIdentifier(c);
        });
    }
    if (!orderColumn_.isEmpty())
        out += QStringLiteral(" ORDER BY ") + quoteIdentifier(orderColumn_);
    return out;
}

int SqlCommand::execute(const QVariantList& params) {
    QSqlQuery q =
        connection_.exec(lines_.join(QLatin1Char('\n')), params, QStringLiteral("command"));
    return q.numRowsAffected();
}

}  // namespace polcaro::db
