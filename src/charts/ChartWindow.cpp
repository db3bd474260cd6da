/*
 * Shows the library's figures as four charts and prints or saves them as one picture. Each show
 * event calls reload(), which reads the figures and builds new charts from them in the grid.
 * Saving and printing both go through picture(), which grabs the chart area as an image, so the
 * output has the layout of the window and is scaled as a bitmap.
 */
#include "charts/ChartWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "ui/GuardedCommand.h"
#include "ui/WindowStrip.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGridLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace polcaro::charts {

namespace {

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setBold(true);
    font.setPointSize(11);
    chart->setTitleFont(font);
    // The charts can be grabbed right after they are built; an animation would leave half-grown
    // bars in the picture.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Starting from 0 makes an empty list give 0, which countAxis() accepts.
int largest(const std::vector<int>& values) {
    int m = 0;
    for (int v : values) m = std::max(m, v);
    return m;
}

// Leaves about a tenth of headroom above the tallest bar: 50 gives 50 + 5 + 1 = 56, and 0 gives
// the minimum of 4, so an empty chart still has an axis. Qt may then adjust the range to get round
// tick values.
QValueAxis* countAxis(int maximum) {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setRange(0, std::max(4, maximum + maximum / 10 + 1));
    axis->applyNiceNumbers();
    return axis;
}

QChart* monthChart(const ChartData& d) {
    QChart* chart =
        newChart(QStringLiteral("Kölcsönzések és visszahozatalok havonta (utolsó két év)"));
    auto* lent = new QBarSet(QStringLiteral("Kölcsönzés"));
    auto* back = new QBarSet(QStringLiteral("Visszahozatal"));
    QStringList months;
    std::vector<int> all;
    // Both sets and the label list grow together, because a bar finds its month by position alone.
    for (const MonthFigure& m : d.months) {
        *lent << m.lent;
        *back << m.returned;
        // Lendings and returns share one list, so the common axis reaches the higher of the two.
        all.push_back(m.lent);
        all.push_back(m.returned);
        // Every third month named, so the labels stay readable.
        months << m.month;
    }
    auto* series = new QBarSeries;
    series->append(lent);
    series->append(back);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(months);
    x->setLabelsAngle(-90);
    QFont small = x->labelsFont();
    small.setPointSize(7);
    x->setLabelsFont(small);
    chart->addAxis(x, Qt::AlignBottom);
    // An axis can be attached only once the series and the axis both belong to the chart, hence
    // the order of these calls.
    series->attachAxis(x);
    QValueAxis* y = countAxis(largest(all));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    return chart;
}

// Slices are sized by their share of the sum, so each label carries the count itself. With no
// groups the title says that there is no data, as the chart would otherwise just be blank.
QChart* pieChart(const QString& title, const std::vector<CountFigure>& groups) {
    QChart* chart = newChart(title);
    auto* series = new QPieSeries;
    for (const CountFigure& g : groups)
        series->append(QStringLiteral("%1 (%2)").arg(g.label).arg(g.count), g.count);
    series->setPieSize(0.6);
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    if (groups.empty()) chart->setTitle(title + QStringLiteral(" - nincs adat"));
    return chart;
}

// Only years with at least one book appear, so neighbouring bars need not be consecutive years.
QChart* yearChart(const ChartData& d) {
    QChart* chart = newChart(QStringLiteral("Beszerzések évente"));
    auto* set = new QBarSet(QStringLiteral("Beszerzett könyvek"));
    QStringList years;
    std::vector<int> all;
    for (const CountFigure& y : d.perYear) {
        *set << y.count;
        years << y.label;
        all.push_back(y.count);
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(years);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis* y = countAxis(largest(all));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // With a single set the legend would only repeat the title.
    chart->legend()->hide();
    return chart;
}

// The view takes ownership of the chart and the parent owns the view, so deleting the view frees
// both.
QChartView* viewOf(QChart* chart, QWidget* parent) {
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

}  // namespace

// Builds only the frame: the button strip and an empty grid. The charts come with the first show
// event, so creating the window does not touch the database.
ChartWindow::ChartWindow(db::TDataModule1& dm, Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent), dm_(dm), dialogs_(dialogs) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Statisztikai grafikonok:"));
    setFixedSize(1200, 820);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new ui::WindowStrip(this);
    print_ = strip->addButton(QStringLiteral("Nyomtatás"),
                              QStringLiteral("Nyomtatás|Grafikonok nyomtatása !"));
    strip->addSpacing(12);
    save_ = strip->addButton(QStringLiteral("Mentés"),
                             QStringLiteral("Mentés|Grafikonok mentése PNG vagy PDF fájlba !"));
    strip->addStretch();
    QPushButton* close =
        strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !"));
    layout->addWidget(strip);
    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("chartArea"));
    area_->setAutoFillBackground(true);
    // The white background also fills the gaps between the charts, which are part of the grabbed
    // picture.
    QPalette p = area_->palette();
    p.setColor(QPalette::Window, Qt::white);
    area_->setPalette(p);
    grid_ = new QGridLayout(area_);
    grid_->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(area_, 1);

    ui::onCommand(print_, &QPushButton::clicked, this, [this] { print(); });
    ui::onCommand(save_, &QPushButton::clicked, this, [this] { save(); });
    ui::onCommand(close, &QPushButton::clicked, this, [this] { finish(); });
}

void ChartWindow::showEvent(QShowEvent* event) {
    // Runs before the base handler, so the charts are in place when the window appears, and
    // showing it again brings fresh figures.
    reload();
    ui::ModalWindow::showEvent(event);
}

void ChartWindow::reload() {
    {
        // Lives only inside this block, so it covers the queries and not the building of the
        // charts.
        WaitCursor wait(dialogs_);
        data_ = readChartData(dm_.UniConnection2, QDate::currentDate());
    }
    // takeAt() hands over the layout item without deleting the view it holds, so both are deleted
    // here; otherwise old views would stay on as children of the area beneath the new ones.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The month chart spans two columns above the two pies, and the year chart takes the third
    // column over both rows. With equal stretches that is two thirds of the width against one.
    grid_->addWidget(viewOf(monthChart(data_), area_), 0, 0, 1, 2);
    grid_->addWidget(viewOf(pieChart(QStringLiteral("Könyvek típus szerint"), data_.byType), area_),
                     1, 0);
    grid_->addWidget(
        viewOf(pieChart(QStringLiteral("Könyvek kategória szerint"), data_.byCategory), area_), 1,
        1);
    grid_->addWidget(viewOf(yearChart(data_), area_), 0, 2, 2, 1);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(2, 1);
    grid_->setRowStretch(0, 1);
    grid_->setRowStretch(1, 1);
}

QImage ChartWindow::picture() const {
    if (!area_->isVisible()) {
        // Laid out at the window's size even when it is not shown (saving from a test).
        area_->resize(width(), height() - 40);
        // A hidden widget's layout is not applied on its own; without this the charts would be
        // grabbed at their old geometry.
        area_->layout()->activate();
    }
    return area_->grab().toImage();
}

// The suffix alone picks the form: pdf in either case gives a PDF page, and anything else is
// written as PNG. On failure `error` is filled when given.
bool ChartWindow::saveTo(const QString& path, QString* error) const {
    const QImage image = picture();
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(path);
        // Page size, orientation and resolution are set before painting begins, since they
        // determine the viewport measured below.
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(150);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error) *error = QStringLiteral("A fájl nem írható: %1").arg(path);
            return false;
        }
        const QRect page = painter.viewport();
        // Fits the picture to the page without distortion: 1200 x 800 on a page of 1800 x 1000 is
        // scaled by 1.25, not 1.5, and becomes 1500 x 1000. It is placed at the top left.
        const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), size), image);
        painter.end();
        return true;
    }
    if (!image.save(path, "PNG")) {
        if (error) *error = QStringLiteral("A fájl nem írható: %1").arg(path);
        return false;
    }
    return true;
}

void ChartWindow::save() {
    const QStringList filters = {QStringLiteral("PNG kép (*.png)"),
                                 QStringLiteral("PDF dokumentum (*.pdf)")};
    const SaveFileChoice choice =
        dialogs_.saveFileChoice(QStringLiteral("Grafikonok mentése"), filters);
    // An empty path means that no file was chosen, so nothing is written.
    if (choice.path.isEmpty()) return;
    QString path = choice.path;
    // The chosen filter counts only when the name has no suffix: "chart" with the PDF filter
    // becomes "chart.pdf", while "chart.png" stays a PNG under either filter.
    if (QFileInfo(path).suffix().isEmpty())
        path += choice.filterIndex == 1 ? QStringLiteral(".pdf") : QStringLiteral(".png");
    QString error;
    if (!saveTo(path, &error)) dialogs_.error(error);
}

void ChartWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so landscape is the preset and the user can still change it
    // there.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QImage image = picture();
    // Declared after the printer and so destroyed before it, which ends the print job while the
    // printer still exists.
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
}

}  // namespace polcaro::charts
