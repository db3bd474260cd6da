#pragma once
// Backup and restore of the whole bench database, beside mariadb-dump piped to zstd and the
// mariadb client loading that dump.

#include "Figures.h"

namespace polcaro::bench {

Result backupFigure(bool bare);
Result restoreFigure(bool bare);

}  // namespace polcaro::bench
