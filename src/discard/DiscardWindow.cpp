/*
 * Lays out the discard conditions, the export choice and the progress display, and passes the
 * widgets' current contents to a DiscardRun. The widgets themselves hold the state: the chosen
 * export path lives only in its label, and the conditions are collected afresh when a run begins.
 * The run reports back through the observer methods while it is still working, which is why those
 * force repaints. Showing the window and the reset command return to the same starting values, and
 * ticking either box enables the start, export and progress controls.
 */
#include "discard/DiscardWindow.h"

#include "common/Dialogs.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "ui/MaskedEdit.h"
#include "ui/TypedList.h"
#include "ui/WindowStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::discard {

namespace {

// Doubles as the marker for "no export" in exportPath(), so the label must carry exactly this
// text; kNoExport in DiscardRun.h is a different string.
const QString kNoExportLabel = QStringLiteral("Nem készül.");

QComboBox* relationList(const QStringList& entries, QWidget* parent) {
    auto* list = new ui::TypedList(parent);
    list->addItems(entries);
    // Two characters fit the longest relations, "<=" and ">=".
    list->lineEdit()->setMaxLength(2);
    list->setFixedWidth(56);
    return list;
}

}  // namespace

TForm33::TForm33(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent),
      dialogs_(dialogs),
      run_(dataModule, dialogs),
      valueBox_(new QCheckBox(QStringLiteral("Értéke"), this)),
      valueRelation_(
          relationList({QStringLiteral("="), QStringLiteral("<="), QStringLiteral("<")}, this)),
      valueNumber_(new ui::MaskedEdit(QStringLiteral("0000000"), this)),
      lendingBox_(new QCheckBox(QStringLiteral("Nyitott kölcsönzési idelye"), this)),
      lendingRelation_(
          relationList({QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">")}, this)),
      lendingNumber_(new ui::MaskedEdit(QStringLiteral("0000"), this)),
      exportButton_(new QPushButton(QStringLiteral("..."), this)),
      exportLabel_(new QLabel(this)),
      countCaption_(new QLabel(QStringLiteral("Selejtezve:"), this)),
      count_(new QLabel(this)),
      doneCaption_(new QLabel(this)),
      percent_(new QLabel(this)),
      progress_(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral(" Selejtezési eljárás:"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* strip = new ui::WindowStrip(this);
    // Kept in a member because updateEnabled() switches it; it must be set before reset() runs at
    // the end.
    start_ = strip->addButton(QStringLiteral("Indul"), QStringLiteral("Selejtezés végrehajtása !"));
    ui::onCommand(start_, &QPushButton::clicked, this, [this] { run(); });
    ui::onCommand(strip->addButton(QStringLiteral("Alaphelyzet"),
                                   QStringLiteral("Értékek alaphelyzetbe állítása !")),
                  &QPushButton::clicked, this, [this] { reset(); });
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    auto* conditionsBox = new QGroupBox(QStringLiteral(" Azon könyvek selejtezése, melyek "), this);
    auto* grid = new QGridLayout(conditionsBox);
    grid->addWidget(valueBox_, 0, 0);
    grid->addWidget(valueRelation_, 0, 1);
    grid->addWidget(valueNumber_, 0, 2);
    grid->addWidget(lendingBox_, 1, 0);
    grid->addWidget(lendingRelation_, 1, 1);
    grid->addWidget(lendingNumber_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("nap"), conditionsBox), 1, 3);
    grid->setColumnStretch(4, 1);
    valueNumber_->setFixedWidth(90);
    lendingNumber_->setFixedWidth(90);
    valueNumber_->setAlignment(Qt::AlignRight);
    lendingNumber_->setAlignment(Qt::AlignRight);
    layout->addWidget(conditionsBox);

    auto* exportBox = new QGroupBox(QStringLiteral(" Export állomány "), this);
    auto* exportRow = new QHBoxLayout(exportBox);
    exportButton_->setFixedWidth(32);
    ui::setHint(exportButton_, QStringLiteral("Készítendő export állomány megadása !"));
    ui::onCommand(exportButton_, &QPushButton::clicked, this, [this] { chooseExportFile(); });
    exportRow->addWidget(exportButton_);
    exportRow->addWidget(exportLabel_, 1);
    layout->addWidget(exportBox);

    auto* runBox = new QGroupBox(QStringLiteral(" Eljárás "), this);
    auto* runGrid = new QGridLayout(runBox);
    runGrid->addWidget(countCaption_, 0, 0);
    runGrid->addWidget(count_, 0, 1);
    runGrid->addWidget(doneCaption_, 0, 2);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setMinimumWidth(48);
    runGrid->addWidget(percent_, 0, 3);
    runGrid->setColumnStretch(1, 1);
    progress_->setTextVisible(false);
    runGrid->addWidget(progress_, 1, 0, 1, 4);
    layout->addWidget(runBox);

    // eventFilter() handles Enter for these six condition widgets; a new input takes part only
    // when it is listed here.
    for (QWidget* w :
         {static_cast<QWidget*>(valueBox_), static_cast<QWidget*>(valueRelation_),
          static_cast<QWidget*>(valueNumber_), static_cast<QWidget*>(lendingBox_),
          static_cast<QWidget*>(lendingRelation_), static_cast<QWidget*>(lendingNumber_)})
        w->installEventFilter(this);
    connect(valueBox_, &QCheckBox::toggled, this, &TForm33::updateEnabled);
    connect(lendingBox_, &QCheckBox::toggled, this, &TForm33::updateEnabled);

    // Comes last, since it writes to widgets created above and, through updateEnabled(), to
    // start_.
    reset();
}

void TForm33::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // Every showing starts over, dropping an export path or progress left from the last one.
    reset();
    // Fixed size, taken once the visual style has measured the group frames and their
    // contents (a size taken before that cut the frames' right and bottom edges).
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

bool TForm33::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter toggles a tick box and moves on from a relation or a number.
            if (auto* box = qobject_cast<QCheckBox*>(watched))
                box->toggle();
            else
                focusNextChild();
            // Returning true swallows the key, so the watched widget does not act on it as well;
            // other events go on to the base class.
            return true;
        }
    }
    return ui::ModalWindow::eventFilter(watched, event);
}

void TForm33::reset() {
    valueBox_->setChecked(false);
    lendingBox_->setChecked(false);
    valueRelation_->setCurrentIndex(0);
    // Typed text may differ from the selected entry, so the text is written outright besides the
    // index.
    valueRelation_->setEditText(QStringLiteral("="));
    valueNumber_->setText(QStringLiteral("0"));
    lendingRelation_->setCurrentIndex(1);
    lendingRelation_->setEditText(QStringLiteral(">="));
    lendingNumber_->setText(QStringLiteral("365"));
    exportLabel_->setText(kNoExportLabel);
    count_->setText(QStringLiteral("0"));
    doneCaption_->setText(QStringLiteral("Elkészült:"));
    percent_->setText(QStringLiteral("0%"));
    // A range of 0..1 at value 0 draws an empty bar, whereas 0..0 would make Qt show a busy
    // indicator.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // Called explicitly because setChecked(false) on a box that is already unticked emits no
    // toggled signal, and the enabled states would then stay unset on first use.
    updateEnabled();
}

// Each condition's relation and number follow their own box; the rest follows either one. With
// only the lending box ticked, the value fields stay disabled while the start button is enabled.
void TForm33::updateEnabled() {
    const bool value = valueBox_->isChecked();
    const bool lending = lendingBox_->isChecked();
    valueRelation_->setEnabled(value);
    valueNumber_->setEnabled(value);
    lendingRelation_->setEnabled(lending);
    lendingNumber_->setEnabled(lending);
    const bool any = value || lending;
    for (QWidget* w : {static_cast<QWidget*>(start_), static_cast<QWidget*>(exportButton_),
                       static_cast<QWidget*>(exportLabel_), static_cast<QWidget*>(countCaption_),
                       static_cast<QWidget*>(count_), static_cast<QWidget*>(doneCaption_),
                       static_cast<QWidget*>(percent_), static_cast<QWidget*>(progress_)})
        w->setEnabled(any);
}

void TForm33::chooseExportFile() {
    const SaveFileChoice choice = dialogs_.saveFileChoice(
        QStringLiteral("Export állomány:"),
        {QStringLiteral("Text állomány (*.txt)"), QStringLiteral("Minden állomány (*.*)")});
    const QString name = exportFileName(choice.path, choice.filterIndex);
    // An empty name also replaces an earlier choice, so the next run gets no export path.
    exportLabel_->setText(name.isEmpty() ? kNoExportLabel : name);
}

QString TForm33::exportPath() const {
    const QString text = exportLabel_->text();
    return text == kNoExportLabel ? QString() : text;
}

// Relations and numbers are passed on as the text that stands in the widgets, unconverted;
// checking them is left to the run.
DiscardConditions TForm33::conditions() const {
    DiscardConditions c;
    c.byValue = valueBox_->isChecked();
    c.valueRelation = valueRelation_->currentText();
    c.valueNumber = valueNumber_->text();
    c.byLending = lendingBox_->isChecked();
    c.lendingRelation = lendingRelation_->currentText();
    c.lendingNumber = lendingNumber_->text();
    return c;
}

// The returned totals are not used here: what the window shows comes from the callbacks alone.
void TForm33::run() {
    run_.run(conditions(), exportPath(), this);
}

// Only the count is cleared here; the bar and the percentage keep their previous values until the
// first visited() call.
void TForm33::started() {
    count_->setText(QStringLiteral("0"));
}

void TForm33::discarded(int count) {
    count_->setText(QString::number(count));
    // setText() only schedules a paint, which would wait until the event loop runs again.
    count_->repaint();
}

void TForm33::visited(int done, int total) {
    // With no books, a total of 0 still gives the range 0..1, which avoids the busy indicator.
    progress_->setRange(0, qMax(total, 1));
    progress_->setValue(done);
    const QString text = percentText(done, total);
    // Successive books can share one percentage text; comparing first limits the forced paints to
    // changes of that text, while the bar's value is set on each call.
    if (text != percent_->text()) {
        // The run holds the event loop; the bar and the percentage are painted as they change.
        percent_->setText(text);
        percent_->repaint();
        progress_->repaint();
    }
}

}  // namespace polcaro::discard
