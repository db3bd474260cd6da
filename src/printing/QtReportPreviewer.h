#pragma once
// The program's previewer: a modal ReportPreviewDialog over the active modal window (or the
// active window, or the fallback parent given here).

#include "common/Dialogs.h"
#include "printing/ReportPreviewer.h"

#include <QPointer>
#include <QWidget>

namespace polcaro::printing {

class QtReportPreviewer : public ReportPreviewer {
public:
    explicit QtReportPreviewer(Dialogs& dialogs, QWidget* fallbackParent = nullptr)
        : dialogs_(dialogs), fallbackParent_(fallbackParent) {}

    void preview(const PageModel& pages, const QString& title) override;

private:
    Dialogs& dialogs_;
    QPointer<QWidget> fallbackParent_;
};

}  // namespace polcaro::printing
