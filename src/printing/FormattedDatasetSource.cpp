/*
 * Reads rows through an ItemModelDataSource and lets chosen columns print by their own function.
 * value() passes the raw value on, while text() sends the same value through format(), so formats
 * affect only what is printed.
 */
#include "printing/FormattedDatasetSource.h"

#include "database/Schema.h"
#include "printing/DatasetSource.h"

namespace polcaro::printing {

QString flagText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

ValueFormats flagFormats(const QString& table) {
    ValueFormats formats;
    // A table name the schema does not know yields no formats, and its columns print as plain
    // field text.
    if (const db::Table* t = db::schemaTable(table))
        for (const db::Column& c : t->columns)
            if (c.type == db::ColumnType::Boolean) formats.insert(c.name, flagText);
    return formats;
}

FormattedDatasetSource::FormattedDatasetSource(const db::Dataset& dataset, ValueFormats formats)
    : inner_(datasetSource(dataset)), formats_(std::move(formats)) {}

QVariant FormattedDatasetSource::value(int row, const QString& column) const {
    return inner_.value(row, column);
}

QString FormattedDatasetSource::text(int row, const QString& column) const {
    return format(column, inner_.value(row, column));
}

QString FormattedDatasetSource::format(const QString& column, const QVariant& value) const {
    const auto f = formats_.constFind(column);
    // Columns are matched by exact name, letter case included; one without an entry falls back to
    // fieldText().
    return f != formats_.constEnd() ? (*f)(value) : fieldText(value);
}

}  // namespace polcaro::printing
