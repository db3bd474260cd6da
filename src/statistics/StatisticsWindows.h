#pragma once
// The four statistics windows and their shared printout `TQuickReport59`, created once. The
// main window calls one show method per command ("Statisztika" menu); each shows its window
// modally and returns when it closes.
//
//   "Szerzők"       showAuthorStatistics()   TForm57
//   "Személyek"     showPersonStatistics()   TForm58
//   "Könyvek"       showBookStatistics()     TForm61
//   "Kölcsönzések"  showLendingStatistics()  TForm60

#include "statistics/StatisticsReport.h"
#include "statistics/StatisticsWindow.h"

#include <QPointer>
#include <memory>

namespace polcaro::statistics {

class StatisticsWindows {
public:
    // The windows are children of `parent`; the data module, the dialogs and `previewer` must
    // outlive them.
    StatisticsWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                      printing::ReportPreviewer& previewer, QWidget* parent);
    // The same with the program's own previewer (a modal preview window over `parent`).
    StatisticsWindows(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent);
    ~StatisticsWindows();
    StatisticsWindows(const StatisticsWindows&) = delete;
    StatisticsWindows& operator=(const StatisticsWindows&) = delete;

    void showAuthorStatistics();
    void showPersonStatistics();
    void showLendingStatistics();
    void showBookStatistics();

    TForm57& authors() const { return *authors_; }
    TForm58& persons() const { return *persons_; }
    TForm60& lendings() const { return *lendings_; }
    TForm61& books() const { return *books_; }
    TQuickReport59& report() const { return *report_; }

private:
    StatisticsWindows(db::TDataModule1& dataModule, Dialogs& dialogs,
                      std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                      printing::ReportPreviewer* previewer, QWidget* parent);

    std::unique_ptr<printing::ReportPreviewer> ownPreviewer_;
    std::unique_ptr<TQuickReport59> report_;
    QPointer<TForm57> authors_;
    QPointer<TForm58> persons_;
    QPointer<TForm60> lendings_;
    QPointer<TForm61> books_;
};

}  // namespace polcaro::statistics
