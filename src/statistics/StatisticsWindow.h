#pragma once
// The statistics windows `TForm57` (authors), `TForm58` (persons), `TForm60` (lendings) and
// `TForm61` (books): one window filled by a description of its kind. Showing the window opens
// a run (its figures written as `Stat_tmp` rows under a fresh key) and shows the rows and
// their count; the list button prints them with `TQuickReport59` under the window's subtitle;
// closing the window deletes the run's rows.

#include "statistics/StatisticsRun.h"
#include "ui/ModalWindow.h"

#include <QDate>
#include <functional>

namespace polcaro {
class Dialogs;
}
namespace polcaro::printing {
class ReportPreviewer;
}
namespace polcaro::ui {
class DatasetGrid;
class RecordCountDisplay;
class RecordNavigator;
}  // namespace polcaro::ui

namespace polcaro::statistics {

class TQuickReport59;

// What makes one statistics window.
struct StatisticsKind {
    QString caption;
    QString subtitle;  // printed under the printout's title
    std::function<Figures(const db::Connection&, const QDate& today)> figures;
};

StatisticsKind authorStatistics();
StatisticsKind personStatistics();
StatisticsKind lendingStatistics();
StatisticsKind bookStatistics();

class StatisticsWindow : public ui::ModalWindow {
    Q_OBJECT
public:
    StatisticsWindow(StatisticsKind kind, db::TDataModule1& dataModule, Dialogs& dialogs,
                     TQuickReport59& report, printing::ReportPreviewer& previewer,
                     QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    // Opens the run (what showing does): computes and writes the figures, shows the count.
    void startRun();
    // Ends the run (what closing does): deletes its rows.
    void endRun();
    // The list button: the printout under this window's subtitle.
    void list();

    // Today's date for the figures; the system clock unless set.
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    const StatisticsKind& kind() const { return kind_; }
    StatisticsRun& run() { return run_; }
    QString countText() const;
    ui::DatasetGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    StatisticsKind kind_;
    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    TQuickReport59& report_;
    printing::ReportPreviewer& previewer_;
    StatisticsRun run_;
    std::function<QDate()> today_;
    ui::RecordNavigator* navigator_;
    ui::RecordCountDisplay* count_;
    ui::DatasetGrid* grid_;
};

class TForm57 : public StatisticsWindow {
    Q_OBJECT
public:
    TForm57(db::TDataModule1& dm, Dialogs& dialogs, TQuickReport59& report,
            printing::ReportPreviewer& previewer, QWidget* parent = nullptr)
        : StatisticsWindow(authorStatistics(), dm, dialogs, report, previewer, parent) {}
};

class TForm58 : public StatisticsWindow {
    Q_OBJECT
public:
    TForm58(db::TDataModule1& dm, Dialogs& dialogs, TQuickReport59& report,
            printing::ReportPreviewer& previewer, QWidget* parent = nullptr)
        : StatisticsWindow(personStatistics(), dm, dialogs, report, previewer, parent) {}
};

class TForm60 : public StatisticsWindow {
    Q_OBJECT
public:
    TForm60(db::TDataModule1& dm, Dialogs& dialogs, TQuickReport59& report,
            printing::ReportPreviewer& previewer, QWidget* parent = nullptr)
        : StatisticsWindow(lendingStatistics(), dm, dialogs, report, previewer, parent) {}
};

class TForm61 : public StatisticsWindow {
    Q_OBJECT
public:
    TForm61(db::TDataModule1& dm, Dialogs& dialogs, TQuickReport59& report,
            printing::ReportPreviewer& previewer, QWidget* parent = nullptr)
        : StatisticsWindow(bookStatistics(), dm, dialogs, report, previewer, parent) {}
};

}  // namespace polcaro::statistics
