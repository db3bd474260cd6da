/*
 * Makes a grid column that works out each lending's due date as text, from a period held in an int
 * shared with the cells.
 */
#include "lending/DueDateColumn.h"

#include "common/DateText.h"
#include "lending/Circulation.h"

namespace polcaro::lending {

DueDateColumn::DueDateColumn() : lendingDays_(std::make_shared<int>(kDefaultLendingDays)) {}

void DueDateColumn::readPeriod(const db::Connection& connection) {
    *lendingDays_ = readCirculationSettings(connection).lendingDays;
}

// The cell function holds the shared int, not this object, so readPeriod() reaches columns already
// handed out. With no stored date, 1 March and 30 days give 31 March.
ui::GridColumn DueDateColumn::column(int width) const {
    const QString due = QLatin1String(kDueDateColumn);
    return ui::GridColumn(due, QStringLiteral("Lejárat napja"), width, Qt::AlignHCenter)
        .withRowText([due, days = lendingDays_](const ui::GridRow& lending) {
            const std::optional<QDate> date = effectiveDueDate(
                lending.value(due), lending.value(QStringLiteral("ELVITEL_DATIDOP")).toString(),
                *days);
            return date ? dateText(*date) : QString();
        });
}

}  // namespace polcaro::lending
