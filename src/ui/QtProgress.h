#pragma once
// The Qt implementation of Progress: a modal progress bar over the active window, shown only
// when the work lasts longer than half a second, with no cancel button (the work it shows
// cannot stop half-way in a useful state).

#include "common/Progress.h"

#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace polcaro {

class QtProgress : public Progress {
public:
    explicit QtProgress(QWidget* fallbackParent = nullptr);
    ~QtProgress() override;

    void begin(const QString& label, int total) override;
    void step(int done) override;
    void end() override;

    // The dialog while work is running (tests inspect it); null otherwise.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    QPointer<QWidget> fallbackParent_;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace polcaro
