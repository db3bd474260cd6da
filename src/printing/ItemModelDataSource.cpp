#include "printing/ItemModelDataSource.h"

#include <QAbstractItemModel>

namespace polcaro::printing {

ItemModelDataSource::ItemModelDataSource(const QAbstractItemModel* model, int valueRole,
                                         int headerRole)
    : model_(model), valueRole_(valueRole), headerRole_(headerRole) {}

int ItemModelDataSource::rowCount() const {
    return model_ ? model_->rowCount() : 0;
}

QStringList ItemModelDataSource::columnNames() const {
    QStringList names;
    if (!model_) return names;
    for (int c = 0; c < model_->columnCount(); ++c)
        names << model_->headerData(c, Qt::Horizontal, headerRole_).toString();
    return names;
}

int ItemModelDataSource::columnOf(const QString& name) const {
    // Looked up on every read: models may change their columns (a query re-opened on another
    // statement) and a report reads a few dozen columns per row at most.
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (model_->headerData(c, Qt::Horizontal, headerRole_).toString() == name) return c;
    }
    return -1;
}

QVariant ItemModelDataSource::value(int row, const QString& column) const {
    if (!model_ || row < 0 || row >= model_->rowCount()) return {};
    const int c = columnOf(column);
    if (c < 0) return {};
    return model_->data(model_->index(row, c), valueRole_);
}

}  // namespace polcaro::printing
