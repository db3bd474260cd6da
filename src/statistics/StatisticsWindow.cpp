/*
 * Shows one kind of statistics in a modal window, with the texts and the computing function
 * supplied by a StatisticsKind. A show event computes the figures and hands them to the
 * StatisticsRun, which stores them and filters the shared table, so grid, navigator and record
 * count work on the same rows. Closing ends the run and removes those rows, with the destructor as
 * a second chance. Listing prints the stored rows and computes nothing.
 */
#include "statistics/StatisticsWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "statistics/StatisticsFigures.h"
#include "statistics/StatisticsReport.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::statistics {

StatisticsKind authorStatistics() {
    return {QStringLiteral("Statisztikai adatok - Szerzők:"), QStringLiteral("Szerzők"),
            [](const db::Connection& c, const QDate&) { return authorFigures(c); }};
}

// The only kind that uses the day: memberships are measured from it.
StatisticsKind personStatistics() {
    return {QStringLiteral("Statisztikai adatok - Személyek:"), QStringLiteral("Személyek"),
            [](const db::Connection& c, const QDate& today) { return personFigures(c, today); }};
}

StatisticsKind lendingStatistics() {
    return {QStringLiteral("Statisztikai adatok - Kölcsönzések:"), QStringLiteral("Kölcsönzések"),
            [](const db::Connection& c, const QDate&) { return lendingFigures(c); }};
}

StatisticsKind bookStatistics() {
    // The book window carries the lendings' caption; its printout says "Könyvek".
    return {QStringLiteral("Statisztikai adatok - Kölcsönzések:"), QStringLiteral("Könyvek"),
            [](const db::Connection& c, const QDate&) { return bookFigures(c); }};
}

StatisticsWindow::StatisticsWindow(StatisticsKind kind, db::TDataModule1& dataModule,
                                   Dialogs& dialogs, TQuickReport59& report,
                                   printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      kind_(std::move(kind)),
      dm_(dataModule),
      dialogs_(dialogs),
      report_(report),
      previewer_(previewer),
      run_(dataModule),
      navigator_(new ui::RecordNavigator(dataModule.tbl_Stat_tmp,
                                         ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(this)),
      grid_(new ui::DatasetGrid(this)) {
    setWindowTitle(kind_.caption);
    // A first size; showEvent fits the window to the grid once the run has started.
    setFixedSize(640, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    ui::onCommand(strip->addButton(QStringLiteral("Listáz"),
                                   QStringLiteral("Listáz|Kiadó adatok listázása !")),
                  &QPushButton::clicked, this, [this] { list(); });
    strip->addSpacing(12);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    grid_->setDataset(dataModule.tbl_Stat_tmp,
                      {ui::GridColumn(QStringLiteral("SZOV"), QStringLiteral("Azonosító"), 330),
                       ui::GridColumn(QStringLiteral("NUM"), QStringLiteral("Tárolva"), 250)});
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);
}

StatisticsWindow::~StatisticsWindow() {
    // A window destroyed while showing still leaves no rows behind.
    try {
        // Does nothing when done() has already ended the run. An exception must not leave a
        // destructor, so a failure stops here.
        run_.end();
    } catch (...) {
    }
}

void StatisticsWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // The run starts before the fit, so the grid has its rows by then. Another show event starts a
    // new run, and begin() ends the open one first, so rows do not pile up.
    ui::runCommand([this] { startRun(); });
    // Columns as wide as their titles and texts, the window as wide as its columns.
    if (!event->spontaneous()) ui::fitWindowToGrid(*this, *grid_);
}

void StatisticsWindow::done(int result) {
    // The run ends before the base class closes the window. If the delete fails, the run keeps its
    // key and the destructor tries again.
    ui::runCommand([this] { endRun(); });
    ui::ModalWindow::done(result);
}

void StatisticsWindow::startRun() {
    WaitCursor wait(dialogs_);
    // The figures are computed before the key is drawn, so the key is tested against the rows
    // present just before it is used.
    const QDate today = today_ ? today_() : QDate::currentDate();
    // If a query throws, begin() is not reached and an earlier run's rows stay as they are.
    const Figures figures = kind_.figures(dm_.UniConnection2, today);
    run_.begin(figures);
    // Read after begin(), when the table is filtered to this run's rows.
    count_->setCount(dm_.tbl_Stat_tmp.recordCount());
}

void StatisticsWindow::endRun() {
    WaitCursor wait(dialogs_);
    run_.end();
}

void StatisticsWindow::list() {
    // Set each time, since the report is passed in from outside and may still carry another kind's
    // subtitle.
    report_.subtitle->setCaption(kind_.subtitle);
    report_.preview(previewer_);
}

QString StatisticsWindow::countText() const {
    return count_->countText();
}

}  // namespace polcaro::statistics
