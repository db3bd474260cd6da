#pragma once
// A dataset's rows for a bound band, with chosen columns printed by their own format. Query
// datasets learn their column types from the server, which reports the boolean columns as
// small numbers; the flag formats print them as the table datasets do ("True" / "False").

#include "printing/ItemModelDataSource.h"

#include <QHash>
#include <functional>

namespace polcaro::db {
class Dataset;
}

namespace polcaro::printing {

// How a value of a column prints, when not as its plain field text.
using ValueFormats = QHash<QString, std::function<QString(const QVariant&)>>;

// A flag value as printed: "True" or "False" (a number counts as its truth value), null as "".
QString flagText(const QVariant& value);
// flagText for every boolean column of the schema table `table`.
ValueFormats flagFormats(const QString& table);

class FormattedDatasetSource : public ReportDataSource {
public:
    // `dataset` must outlive the source.
    FormattedDatasetSource(const db::Dataset& dataset, ValueFormats formats);
    int rowCount() const override { return inner_.rowCount(); }
    QStringList columnNames() const override { return inner_.columnNames(); }
    QVariant value(int row, const QString& column) const override;
    QString text(int row, const QString& column) const override;
    // The text of a value of `column` by the formats (fieldText() otherwise).
    QString format(const QString& column, const QVariant& value) const;

private:
    ItemModelDataSource inner_;
    ValueFormats formats_;
};

}  // namespace polcaro::printing
