#pragma once
// A report data source over one of the program's datasets: the columns by their names (the
// dataset's header user role), whatever titles the windows gave them, and the raw values.

#include "database/Dataset.h"
#include "printing/ItemModelDataSource.h"

namespace polcaro::printing {

inline ItemModelDataSource datasetSource(const db::Dataset& dataset) {
    return ItemModelDataSource(&dataset, Qt::EditRole, Qt::UserRole);
}

}  // namespace polcaro::printing
