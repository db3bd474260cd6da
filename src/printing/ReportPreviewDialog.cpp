/*
 * Shows a finished page model in Qt's print preview and sends the same pages to a printer or a
 * file. The constructor prepares a printer for the preview widget and wires the toolbar; from then
 * on the widget asks for its pages through paintRequested and reports changes through
 * previewChanged, which refreshes the page label. Preview, printing and saving all read pages_, so
 * they work from the same layout.
 */
#include "printing/ReportPreviewDialog.h"

#include "printing/PageOutput.h"
#include "printing/PagePainter.h"
#include "ui/GuardedCommand.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace polcaro::printing {

namespace {

constexpr double kMmPerInch = 25.4;
// One click multiplies or divides the zoom by this, so zooming in and then out returns to the same
// scale.
constexpr double kZoomStep = 1.25;

QAction* addButton(QToolBar* bar, const QString& text, const QString& tip) {
    QAction* action = bar->addAction(text);
    action->setToolTip(text);
    action->setStatusTip(tip);
    return action;
}

}  // namespace

ReportPreviewDialog::ReportPreviewDialog(PageModel pages, const QString& title, Dialogs& dialogs,
                                         QWidget* parent)
    : QDialog(parent),
      pages_(std::move(pages)),
      dialogs_(dialogs),
      previewPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(title);
    setModal(true);
    // Runs before the widget is given the printer, so that the first preview already uses the page
    // setup. It must read pages_, since the pages parameter has been moved from.
    preparePrinter(*previewPrinter_, pages_);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), this);
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview_->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            &ReportPreviewDialog::paintPreview);
    // pageLabel_ is still null here. Nothing between this line and the label's creation touches
    // preview_, so the slot cannot run too early; keep it that way.
    connect(preview_, &QPrintPreviewWidget::previewChanged, this,
            &ReportPreviewDialog::updatePageLabel);

    QAction* print = addButton(bar, QStringLiteral("Nyomtatás"), QStringLiteral("Nyomtatás !"));
    QAction* save = addButton(bar, QStringLiteral("Mentés"), QStringLiteral("Mentés fájlba !"));
    bar->addSeparator();
    QAction* fit = addButton(bar, QStringLiteral("Teljes oldal"),
                             QStringLiteral("A teljes oldal megjelenítése !"));
    QAction* zoomIn = addButton(bar, QStringLiteral("Nagyítás"), QStringLiteral("Nagyítás !"));
    QAction* zoomOut =
        addButton(bar, QStringLiteral("Kicsinyítés"), QStringLiteral("Kicsinyítés !"));
    bar->addSeparator();
    QAction* first = addButton(bar, QStringLiteral("Első"), QStringLiteral("Első oldal !"));
    QAction* prior = addButton(bar, QStringLiteral("Előző"), QStringLiteral("Előző oldal !"));
    pageLabel_ = new QLabel(bar);
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(pageLabel_);
    QAction* next =
        addButton(bar, QStringLiteral("Következő"), QStringLiteral("Következő oldal !"));
    QAction* last = addButton(bar, QStringLiteral("Utolsó"), QStringLiteral("Utolsó oldal !"));
    bar->addSeparator();
    QAction* close = addButton(bar, QStringLiteral("Bezárás"), QStringLiteral("Bezárás !"));

    // The local actions print and save hide the methods of the same name, hence this->. The bool
    // results are dropped because both methods report failures to the user themselves.
    ui::onCommand(print, &QAction::triggered, this, [this] { this->print(); });
    ui::onCommand(save, &QAction::triggered, this, [this] { this->save(); });
    connect(fit, &QAction::triggered, preview_, &QPrintPreviewWidget::fitInView);
    ui::onCommand(zoomIn, &QAction::triggered, this, [this] { preview_->zoomIn(kZoomStep); });
    ui::onCommand(zoomOut, &QAction::triggered, this, [this] { preview_->zoomOut(kZoomStep); });
    ui::onCommand(first, &QAction::triggered, this, [this] { preview_->setCurrentPage(1); });
    // No range check is needed: on the first page this asks for page 0, and the widget ignores
    // page numbers outside 1 to pageCount(). The same holds for the next button on the last page.
    ui::onCommand(prior, &QAction::triggered, this,
                  [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
    ui::onCommand(next, &QAction::triggered, this,
                  [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
    ui::onCommand(last, &QAction::triggered, this,
                  [this] { preview_->setCurrentPage(preview_->pageCount()); });
    connect(close, &QAction::triggered, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(preview_, 1);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
ReportPreviewDialog::~ReportPreviewDialog() = default;

// Draws into the printer that the widget hands over and gives no page range, whereas print()
// passes one.
void ReportPreviewDialog::paintPreview(QPrinter* printer) {
    printPages(*printer, pages_);
}

void ReportPreviewDialog::updatePageLabel() {
    pageLabel_->setText(
        QStringLiteral("%1 / %2").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

bool ReportPreviewDialog::save() {
    const QString pdf = QStringLiteral("PDF dokumentum (*.pdf)");
    const QString png = QStringLiteral("PNG kép (*.png)");
    QString filter;
    const QString path = dialogs_.saveFileName(QStringLiteral("Mentés"), {pdf, png}, {}, &filter);
    if (path.isEmpty()) return false;
    // Only the exact PNG filter text selects PNG; any other value, an empty one included, means
    // PDF.
    const SaveFormat chosen = filter == png ? SaveFormat::Png : SaveFormat::Pdf;
    QString reason;
    bool saved = false;
    {
        // The inner block destroys the wait cursor object before an error message can open, which
        // is why saved is declared outside it.
        WaitCursor wait(dialogs_);
        saved = !saveReport(pages_, path, chosen, &reason).isEmpty();
    }
    if (!saved) {
        // Names the path that saveTarget works out from the name and format, not simply the one
        // the user entered.
        dialogs_.error(QStringLiteral("A fájl mentése nem sikerült !\n") +
                       saveTarget(path, chosen).path + QLatin1Char('\n') + reason);
        return false;
    }
    return true;
}

bool ReportPreviewDialog::print() {
    // Each print job gets its own printer, so choices made in the dialog leave previewPrinter_,
    // which the preview draws with, unchanged.
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, pages_);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pages_.pageCount());
    if (dialog.exec() != QDialog::Accepted) return false;
    // Both stay 0 unless the user picks a range or the current page. Pages 3 to 5 give 3 and 5;
    // the current page is known only to the preview widget, and page 4 there gives 4 and 4.
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = preview_->currentPage();
    }
    if (!printPages(printer, pages_, from, to)) {
        dialogs_.error(QStringLiteral("A nyomtatás nem sikerült !"));
        return false;
    }
    return true;
}

}  // namespace polcaro::printing
