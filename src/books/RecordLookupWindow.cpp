/*
 * Queries library catalogues for a book and lets the user pick one hit from a table. choose()
 * resets the window, queues a first search when it has something to look for, and waits in
 * showModal() until the window closes. search() fills hits_ and the table from the same result, so
 * row n of the table is element n of hits_, and take() relies on that. The picked book travels
 * back through chosen_, which is emptied before showing, so a close without take() gives nullopt.
 */
#include "books/RecordLookupWindow.h"

#include "common/Dialogs.h"
#include "common/Settings.h"
#include "ui/GuardedCommand.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace polcaro::books {

namespace {
// The list's columns: their titles and the book column each shows (empty: the catalogue).
const std::pair<const char*, const char*> kColumns[] = {
    {"Cím", "CIM"},  {"Szerző", "SZERZO"}, {"Kiadó", "KIADO"},
    {"Év", "KIADEV"}, {"ISBN", "ISBN"},     {"Katalógus", ""}};
}  // namespace

RecordLookupWindow::RecordLookupWindow(const Settings& settings, Dialogs& dialogs,
                                       QWidget* parent)
    : ui::ModalWindow(parent),
      settings_(settings),
      dialogs_(dialogs),
      isbn_(new QLineEdit(this)),
      title_(new QLineEdit(this)),
      author_(new QLineEdit(this)),
      list_(new QTableWidget(0, int(std::size(kColumns)), this)),
      problems_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Keresés könyvtári katalógusokban:"));
    auto* layout = new QVBoxLayout(this);
    auto* query = new QHBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ISBN:"), isbn_);
    form->addRow(QStringLiteral("Cím:"), title_);
    form->addRow(QStringLiteral("Szerző:"), author_);
    query->addLayout(form, 1);
    auto* searchButton = new QPushButton(QStringLiteral("Keresés"), this);
    // In a dialog, Return would also click an auto-default button. The edits already start the
    // search on returnPressed, so all three buttons give that role up.
    searchButton->setAutoDefault(false);
    query->addWidget(searchButton, 0, Qt::AlignBottom);
    layout->addLayout(query);

    QStringList titles;
    // search() walks the same array to fill the cells, so a column added to kColumns gets its
    // heading and its contents together.
    for (const auto& [title, column] : kColumns) titles << QString::fromUtf8(title);
    list_->setHorizontalHeaderLabels(titles);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list_, 1);
    problems_->setWordWrap(true);
    problems_->setStyleSheet(QStringLiteral("color: #a00000"));
    layout->addWidget(problems_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* takeButton = new QPushButton(QStringLiteral("Átvétel"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Mégse"), this);
    takeButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    buttons->addWidget(takeButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    resize(900, 420);

    ui::onCommand(searchButton, &QPushButton::clicked, this, [this] { search(); });
    ui::onCommand(takeButton, &QPushButton::clicked, this, [this] { take(); });
    ui::onCommand(cancelButton, &QPushButton::clicked, this, [this] { closeWindow(); });
    ui::onCommand(list_, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
    for (QLineEdit* edit : {isbn_, title_, author_})
        ui::onCommand(edit, &QLineEdit::returnPressed, this, [this] { search(); });
}

std::optional<catalogue::CatalogueBook> RecordLookupWindow::choose(
    const catalogue::LookupQuery& query) {
    isbn_->setText(query.isbn.trimmed());
    title_->setText(query.title.trimmed());
    author_->setText(query.author.trimmed());
    hits_.clear();
    list_->setRowCount(0);
    problems_->clear();
    chosen_.reset();
    // The queued call is delivered only once events are processed again, here inside showModal(),
    // so the window is up while the catalogues are asked. An author alone starts nothing; the user
    // then has to press the button.
    if (!query.isbn.trimmed().isEmpty() || !query.title.trimmed().isEmpty())
        QMetaObject::invokeMethod(this, [this] { ui::runCommand([this] { search(); }); },
                                  Qt::QueuedConnection);
    showModal();
    return chosen_;
}

void RecordLookupWindow::search() {
    catalogue::LookupQuery query;
    query.isbn = isbn_->text().trimmed();
    // With an ISBN present, the title and author stay out of the query although their edits keep
    // their texts. Emptying the ISBN edit is enough to search by them.
    if (query.isbn.isEmpty()) {
        query.title = title_->text().trimmed();
        query.author = author_->text().trimmed();
    }
    if (query.isEmpty()) {
        dialogs_.attention(QStringLiteral("Adja meg az ISBN számot, vagy a címet és a szerzőt !"));
        return;
    }
    catalogue::LookupResult result;
    {
        // The inner block limits the wait cursor to the lookup itself: it goes when the call
        // returns or throws, before the table is filled.
        WaitCursor wait(dialogs_);
        result = catalogue::lookUpRecords(settings_.lookupTargets, query,
                                          settings_.lookupTimeoutSeconds);
    }
    // Only the hits are moved out; result.problems is still read below.
    hits_ = std::move(result.hits);
    list_->setRowCount(int(hits_.size()));
    for (int row = 0; row < int(hits_.size()); ++row) {
        const catalogue::LookupHit& hit = hits_[size_t(row)];
        int column = 0;
        for (const auto& [title, name] : kColumns) {
            // The catalogue column has an empty name, whose first character is the terminating
            // zero, so that cell takes the hit's target instead of a book field.
            const QString text =
                *name ? hit.book.text(QLatin1String(name)) : hit.target;
            // The table owns its items and deletes the one a cell held before, so rows left from
            // an earlier search can be overwritten directly.
            list_->setItem(row, column++, new QTableWidgetItem(text));
        }
    }
    list_->resizeColumnsToContents();
    // Selecting the row also makes it current, so "Átvétel" works at once on the first hit.
    if (!hits_.empty()) list_->selectRow(0);
    QStringList lines = result.problems;
    if (hits_.empty())
        lines.prepend(QStringLiteral("Egyik katalógusban sem található ilyen könyv !"));
    problems_->setText(lines.join(QLatin1Char('\n')));
}

void RecordLookupWindow::take() {
    const int row = list_->currentRow();
    // currentRow() is -1 when no cell is current, for example after a search without hits; the
    // upper bound keeps the index within hits_.
    if (row < 0 || row >= int(hits_.size())) {
        dialogs_.attention(QStringLiteral("Válasszon egy találatot a listából !"));
        return;
    }
    chosen_ = hits_[size_t(row)].book;
    closeWindow();
}

QString RecordLookupWindow::problemsText() const {
    return problems_->text();
}

}  // namespace polcaro::books
