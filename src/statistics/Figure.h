#pragma once
// One line of a statistics run: its order number (`AZ`), label (`SZOV`) and figure as text
// (`NUM`).

#include <QString>
#include <vector>

namespace polcaro::statistics {

struct Figure {
    int az = 0;
    QString label;
    QString num;
    bool operator==(const Figure&) const = default;
};

using Figures = std::vector<Figure>;

// The "value  -  count" form of a ranked or earliest/latest value.
inline QString valueWithCount(const QString& value, qint64 count) {
    return value + QStringLiteral("  -  ") + QString::number(count);
}

}  // namespace polcaro::statistics
