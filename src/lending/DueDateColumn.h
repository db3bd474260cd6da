#pragma once
// The "Lejárat napja" column of the lending grids (the lending list, the return window and the
// lending browse). A lending stored with a due date shows it; one stored without (before the
// circulation desk, or by an older copy) shows its take-away day plus the current lending
// period, the date the overdue rules go by. A database without the due-date column shows no
// such column: the grid leaves out a column its dataset lacks.

#include "database/Connection.h"
#include "ui/DatasetGrid.h"

#include <memory>

namespace polcaro::lending {

class DueDateColumn {
public:
    DueDateColumn();

    // Reads the current lending period; called whenever the window is shown, so a change made
    // on another workstation is seen.
    void readPeriod(const db::Connection& connection);
    // The grid column; its cells follow the period read last.
    ui::GridColumn column(int width = 95) const;

private:
    std::shared_ptr<int> lendingDays_;
};

}  // namespace polcaro::lending
