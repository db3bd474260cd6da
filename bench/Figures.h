#pragma once
// The measured figures. Each is measured in a process of its own: the set-up (not timed) brings
// the program to where the user starts the step (logged in, data open, the window created), the
// step is timed, and the memory is the step's own growth (peak after the step less the resident
// size before it; for the start-up, the process's whole peak). The bare side runs the same SQL
// through QtSql alone and holds the rows as plain values.

#include <QString>
#include <vector>

namespace polcaro::bench {

struct FigureInfo {
    QString name;
};
const std::vector<FigureInfo>& figures();

struct Result {
    double ms = 0;
    long kb = 0;
};
// Measures `figure` once, the program's path or the bare equivalent. Throws on failure.
Result measure(const QString& figure, bool bare);

}  // namespace polcaro::bench
