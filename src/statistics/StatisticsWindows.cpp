/*
 * Builds four statistics windows around one shared printout and one previewer, and runs each
 * modally on request. Both public constructors delegate to the private one, which does the
 * building; they differ only in whether the previewer is owned here or borrowed from the caller.
 */
#include "statistics/StatisticsWindows.h"

#include "database/DataModule.h"
#include "printing/QtReportPreviewer.h"

namespace polcaro::statistics {

StatisticsWindows::StatisticsWindows(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : StatisticsWindows(dm, dialogs, std::make_unique<printing::QtReportPreviewer>(dialogs, parent),
                        nullptr, parent) {}

StatisticsWindows::StatisticsWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                     printing::ReportPreviewer& previewer, QWidget* parent)
    : StatisticsWindows(dm, dialogs, nullptr, &previewer, parent) {}

StatisticsWindows::StatisticsWindows(db::TDataModule1& dm, Dialogs& dialogs,
                                     std::unique_ptr<printing::ReportPreviewer> ownPreviewer,
                                     printing::ReportPreviewer* previewer, QWidget* parent)
    : ownPreviewer_(std::move(ownPreviewer)),
      report_(std::make_unique<TQuickReport59>(dm.tbl_Stat_tmp)) {
    // The public constructors set exactly one of the two. An owned previewer is used if present;
    // otherwise `previewer` is dereferenced and must not be null.
    printing::ReportPreviewer& p = ownPreviewer_ ? *ownPreviewer_ : *previewer;
    authors_ = new TForm57(dm, dialogs, *report_, p, parent);
    persons_ = new TForm58(dm, dialogs, *report_, p, parent);
    lendings_ = new TForm60(dm, dialogs, *report_, p, parent);
    books_ = new TForm61(dm, dialogs, *report_, p, parent);
}

StatisticsWindows::~StatisticsWindows() {
    // The windows hold references to the report and the previewer, so they go before those members
    // are destroyed. A window its parent already deleted has left a null QPointer, and deleting
    // null does nothing.
    delete authors_.data();
    delete persons_.data();
    delete lendings_.data();
    delete books_.data();
}

void StatisticsWindows::showAuthorStatistics() {
    authors_->showModal();
}
void StatisticsWindows::showPersonStatistics() {
    persons_->showModal();
}
void StatisticsWindows::showLendingStatistics() {
    lendings_->showModal();
}
void StatisticsWindows::showBookStatistics() {
    books_->showModal();
}

}  // namespace polcaro::statistics
