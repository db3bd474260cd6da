/*
 * Runs the preview dialog on the stack and returns once it closes; a modal window comes first as
 * parent so the dialog stacks above it.
 */
#include "printing/QtReportPreviewer.h"

#include "printing/ReportPreviewDialog.h"

#include <QApplication>

namespace polcaro::printing {

void QtReportPreviewer::preview(const PageModel& pages, const QString& title) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = fallbackParent_;
    ReportPreviewDialog dialog(pages, title, dialogs_, parent);
    dialog.exec();
}

}  // namespace polcaro::printing
