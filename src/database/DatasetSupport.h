#pragma once
// Small helpers the dataset files share.

#include "database/DbError.h"
#include "database/Schema.h"

#include <QVariant>

namespace polcaro::db::detail {

[[noreturn]] inline void usage(const QString& text) {
    throw DbError(DbError::Kind::Usage, QStringLiteral("dataset"), text);
}

inline bool isText(ColumnType t) {
    return t == ColumnType::Char || t == ColumnType::VarChar || t == ColumnType::Text;
}

// Booleans travel as 1/0 so that the server compares them with the stored tiny integers.
inline QVariant bindable(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    return v;
}

inline DbError rowChanged(const QString& operation) {
    return DbError(DbError::Kind::RowChanged, operation,
                   QStringLiteral("Az adatrekordot időközben egy másik felhasználó módosította "
                                  "vagy törölte !"));
}

}  // namespace polcaro::db::detail
