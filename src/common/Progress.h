#pragma once
// A progress display for long work of the data layer (the seed import), which cannot show a
// window itself: the program passes the Qt implementation (ui/QtProgress), tests a recording
// one, and without one nothing is shown.

#include <QString>

namespace polcaro {

class Progress {
public:
    virtual ~Progress() = default;
    // Work of `total` steps starts; `label` says what is being done.
    virtual void begin(const QString& label, int total) = 0;
    // `done` of the total steps are finished.
    virtual void step(int done) = 0;
    // The work ended (finished or given up).
    virtual void end() = 0;
    // Whether the user asked to stop the work (a display that offers it); work that can stop
    // between its steps asks after each one.
    virtual bool cancelled() const { return false; }
};

// Shows nothing.
class NoProgress : public Progress {
public:
    void begin(const QString&, int) override {}
    void step(int) override {}
    void end() override {}
};

// begin() on construction, end() on destruction, so a failure never leaves the display open.
class ProgressGuard {
public:
    ProgressGuard(Progress& progress, const QString& label, int total) : progress_(progress) {
        progress_.begin(label, total);
    }
    ~ProgressGuard() { progress_.end(); }
    void step(int done) { progress_.step(done); }
    bool cancelled() const { return progress_.cancelled(); }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;

private:
    Progress& progress_;
};

}  // namespace polcaro
