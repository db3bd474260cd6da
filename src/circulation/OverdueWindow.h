#pragma once
// "Lejárt kölcsönzések:": the open lendings past their due date, grouped by borrower (name,
// membership number, address, phone), each book with its take-away time, due date, days overdue
// and the reminders sent so far. "Felszólító levelek" previews one reminder letter per borrower
// (print and PDF from the preview, as every report); when the user then confirms the letters
// went out, the reminder (date and number) is recorded for every lending in them.

#include "circulation/OverdueLendings.h"
#include "ui/ModalWindow.h"

#include <QDateTime>
#include <functional>

class QTreeWidget;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::printing {
class ReportPreviewer;
struct PageModel;
}  // namespace polcaro::printing
namespace polcaro::ui {
class RecordCountDisplay;
}

namespace polcaro::circulation {

class OverdueWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    OverdueWindow(db::TDataModule1& dm, Dialogs& dialogs, printing::ReportPreviewer& previewer,
                  QWidget* parent = nullptr);
    ~OverdueWindow() override;

    // Reads the overdue lendings again and shows them.
    void refresh();
    // "Felszólító levelek": previews the letters, then asks whether they went out and records
    // the reminders on Yes. Answers the letters' pages.
    printing::PageModel printLetters();

    // The moment that decides what is overdue, and the letters' date (the clock unless set).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    const std::vector<OverdueBorrower>& borrowers() const { return borrowers_; }
    QTreeWidget* tree() const { return tree_; }
    ui::RecordCountDisplay& count() const { return *count_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    void fillTree();

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    printing::ReportPreviewer& previewer_;
    std::function<QDateTime()> clock_;
    std::vector<OverdueBorrower> borrowers_;
    QTreeWidget* tree_;
    ui::RecordCountDisplay* count_;
};

}  // namespace polcaro::circulation
