/*
 * Turns field values into the text a report prints, choosing the format by the variant's stored
 * type.
 */
#include "printing/ReportDataSource.h"

#include "common/DateText.h"
#include "common/DecimalText.h"

namespace polcaro::printing {

QString ReportDataSource::text(int row, const QString& column) const {
    return fieldText(value(row, column));
}

QString fieldText(const QVariant& value) {
    // Checked before the type, since a null value keeps its type and a null number would otherwise
    // print as 0.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
        case QMetaType::Float:
            return decimalText(value.toDouble());
        case QMetaType::QDate:
            return dateText(value.toDate());
        case QMetaType::QDateTime:
            return dateTimeText(value.toDateTime());
        case QMetaType::QByteArray:
            // toString() would print the raw bytes as text.
            return {};
        default:
            return value.toString();
    }
}

}  // namespace polcaro::printing
