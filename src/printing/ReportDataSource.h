#pragma once
// The rows a band prints. A bound band prints once per row, from the first to the last, and
// its data-bound texts show the named column of that row.
//
// Sources are read while the pages are built (at preview), so a band prints the rows as they
// are at that moment. Building the pages does not move any current row.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace polcaro::printing {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual int rowCount() const = 0;
    // The column names that value() knows.
    virtual QStringList columnNames() const = 0;
    // The value of a named column in a row (0-based); an invalid QVariant for an unknown column.
    virtual QVariant value(int row, const QString& column) const = 0;
    // The text a data-bound element prints; fieldText() of the value unless a source knows
    // better.
    virtual QString text(int row, const QString& column) const;
};

// A field value as printed text: null or invalid -> "", booleans "True" / "False", floating
// numbers with the comma as decimal separator and no grouping (12.5 -> "12,5"), whole numbers
// plainly, dates as date texts ("2019.07.21"), date-times as date-time texts
// ("2019.07.21 09:05:03"), byte arrays (pictures) -> "", anything else as QVariant::toString().
QString fieldText(const QVariant& value);

}  // namespace polcaro::printing
