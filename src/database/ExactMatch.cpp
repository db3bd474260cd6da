/*
 * Builds pieces of SQL conditions as text and collects the values they compare with. Column names
 * go into the text as given, so they must arrive already quoted, while values go only into the
 * parameter list behind question marks. Placeholders are positional: a caller must join the pieces
 * in the order in which it called for them.
 */
#include "database/ExactMatch.h"

namespace polcaro::db {

bool isNullValue(const QVariant& value) {
    if (value.isNull()) return true;
    // A null text held in a variant is not a null variant, yet it is bound as NULL.
    return value.typeId() == QMetaType::QString && value.toString().isNull();
}

namespace {
QVariant bound(const QVariant& value) {
    if (isNullValue(value)) return QVariant(QMetaType(QMetaType::QString));
    return value;
}
}  // namespace

QString exactText(const QString& quotedColumn) {
    return QStringLiteral("CONVERT(%1 USING utf8mb4) COLLATE utf8mb4_bin").arg(quotedColumn);
}

QString exactColumnMatch(const QString& quotedColumnA, const QString& quotedColumnB) {
    return exactText(quotedColumnA) + QStringLiteral(" = ") + exactText(quotedColumnB);
}

QString exactMatch(const QString& quotedColumn, const QVariant& value, QVariantList& params) {
    params << bound(value);
    return exactText(quotedColumn) + QStringLiteral(" <=> ?");
}

QString indexedExactMatch(const QString& quotedColumn, const QVariant& value,
                          QVariantList& params) {
    if (isNullValue(value)) return QStringLiteral("%1 IS NULL").arg(quotedColumn);
    // Two placeholders follow, so the value is appended here and again by exactMatch; the null
    // branch above has no placeholder and appends nothing.
    params << value;
    return QStringLiteral("%1 = ? AND ").arg(quotedColumn) +
           exactMatch(quotedColumn, value, params);
}

QString sameValue(const QString& quotedColumn, const QVariant& value, QVariantList& params) {
    if (value.typeId() == QMetaType::Bool)
        params << (value.toBool() ? 1 : 0);
    else
        params << (isNullValue(value) ? QVariant() : value);
    return QStringLiteral("%1 <=> ?").arg(quotedColumn);
}

}  // namespace polcaro::db
