#pragma once
// A report data source over any item model (a dataset, a query, a QStandardItemModel in a
// test): the rows of the model's top level, the columns named by the horizontal header data.

#include "printing/ReportDataSource.h"

#include <QPointer>

class QAbstractItemModel;

namespace polcaro::printing {

class ItemModelDataSource : public ReportDataSource {
public:
    // `valueRole` is the data role read for values (the raw value, formatted by fieldText());
    // `headerRole` the role of the horizontal header that holds each column's name. The model
    // must outlive the source; a deleted model reads as empty.
    explicit ItemModelDataSource(const QAbstractItemModel* model, int valueRole = Qt::EditRole,
                                 int headerRole = Qt::DisplayRole);

    int rowCount() const override;
    QStringList columnNames() const override;
    QVariant value(int row, const QString& column) const override;

private:
    int columnOf(const QString& name) const;

    QPointer<const QAbstractItemModel> model_;
    int valueRole_;
    int headerRole_;
};

}  // namespace polcaro::printing
