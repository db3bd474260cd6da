#pragma once
// The modal preview window of the reports: the pages zoomed to fit the window, page and zoom
// buttons, "Nyomtatás" (the printer dialog, then printing), "Mentés" (a file choice with PDF
// preselected, PNG pictures as the other choice) and "Bezárás". Messages and the file choice go
// through the Dialogs service.

#include "common/Dialogs.h"
#include "printing/PageModel.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace polcaro::printing {

class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(PageModel pages, const QString& title, Dialogs& dialogs,
                        QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    QPrintPreviewWidget* previewWidget() const { return preview_; }
    const PageModel& pages() const { return pages_; }

    // "Mentés": asks for a file name (caption "Mentés", filters "PDF dokumentum (*.pdf)" first,
    // then "PNG kép (*.png)") and saves there (see saveReport). False when the user cancels or
    // the file cannot be written; the latter is told as an error message.
    bool save();
    // "Nyomtatás": the printer dialog, then the chosen pages. False when cancelled or failed.
    bool print();

private:
    void paintPreview(QPrinter* printer);
    void updatePageLabel();

    PageModel pages_;
    Dialogs& dialogs_;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPrintPreviewWidget* preview_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

}  // namespace polcaro::printing
