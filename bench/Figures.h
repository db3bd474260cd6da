#pragma once
// The measured figures. Each is measured in a process of its own: the set-up (not timed) brings
// the program to where the user starts the step (logged in, data open, the window created and
// idle), the step is timed from the command to the moment the program is idle again (every
// event it queued or deferred handled), and the memory is the step's own growth (peak less the
// resident size before it; for the start-up, the process's whole peak). The bare sides hold the
// rows as plain values.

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

// The three sides of a figure: the program through its windows' own code, from the command to
// the idle window; the statements the program sent for it (recorded from a program run) through
// the bare client; and the naive whole read (or the plain statements) a bare client would use.
enum class Side { Program, Own, Naive };

// The file of a figure's recorded statements: a program run with `record` writes it, an Own run
// sends them again.
void setStatementFile(const QString& path, bool record);

// Measures `figure` once on `side`. Throws on failure.
Result measure(const QString& figure, Side side);
// Whether the figure has an Own side (the backup and restore have their own bare tools).
bool hasOwnSide(const QString& figure);

}  // namespace polcaro::bench
