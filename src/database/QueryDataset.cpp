#include "database/QueryDataset.h"

#include <QRegularExpression>

namespace polcaro::db {

QueryDataset::QueryDataset(Connection& connection, QObject* parent) : Dataset(connection, parent) {}

void QueryDataset::clearSql() {
    close();
    lines_.clear();
    params_.clear();
    fields_.clear();
    keyed_.reset();
    keyedTies_ = false;
}

void QueryDataset::addSql(const QString& line) {
    // A line added by hand makes the text the statement.
    keyed_.reset();
    lines_ << line;
}

void QueryDataset::setSql(const QString& sql) {
    clearSql();
    lines_ << sql;
}

void QueryDataset::prepareFields() {
    fields_.clear();
    keyField_ = -1;
    // Without a keyed statement the columns are learned from the result when the rows are
    // read; a keyed one learns them before, as its first read returns keys only.
    if (keyed_) prepareKeyedFields();
}

QString QueryDataset::rowSelect(QVariantList& params) const {
    params = params_;
    if (readsKeysOnly()) return keySelect();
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
    // The server drops the order of a statement used as a derived table: a keyed statement's
    // own order is given again outside it.
    const QString order = !orderColumn_.isEmpty() ? orderColumn_
                          : keyed_                ? keyed_->order
                                                  : QString();
    if (!order.isEmpty()) out += QStringLiteral(" ORDER BY ") + quoteIdentifier(order);
    return out;
}

int SqlCommand::execute(const QVariantList& params) {
    QSqlQuery q =
        connection_.exec(lines_.join(QLatin1Char('\n')), params, QStringLiteral("command"));
    return q.numRowsAffected();
}

}  // namespace polcaro::db
