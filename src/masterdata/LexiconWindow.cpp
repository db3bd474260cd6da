#include "masterdata/LexiconWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "masterdata/ListSearch.h"
#include "ui/DatasetGrid.h"
#include "ui/GuardedCommand.h"
#include "ui/RecordCountDisplay.h"
#include "ui/RecordNavigator.h"
#include "ui/WindowStrip.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace polcaro::masterdata {

TForm67::TForm67(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : ui::ModalWindow(parent),
      query_(dataModule.Query_Data),
      dialogs_(dialogs),
      navigator_(new ui::RecordNavigator(query_, ui::RecordNavigator::browseButtons(), this)),
      count_(new ui::RecordCountDisplay(QStringLiteral("Címszavak száma"), this)),
      grid_(new ui::DatasetGrid(this)),
      memo_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Könyv A - Z - Könyv és könyvkereskedelmi kislexikon:"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    strip->addWidget(navigator_);
    strip->addSpacing(12);
    ui::onCommand(
        strip->addButton(QStringLiteral("Keresés"), QStringLiteral("Keresés|Adatok keresése !")),
        &QPushButton::clicked, this, [this] { search(); });
    strip->addSpacing(12);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    auto* body = new QHBoxLayout;
    grid_->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(grid_, 1);
    memo_->setReadOnly(true);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body->addWidget(memo_, 2);
    layout->addLayout(body, 1);

    connect(&query_, &db::Dataset::dataChange, this, &TForm67::showExplanation);
}

void TForm67::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    // Every showing starts from the whole lexicon; a search does not carry over.
    ui::runCommand([this] { listAll(); });
}

void TForm67::listAll() {
    load(QStringLiteral("Select * from tbl_Data order by CIMSZO"), {});
}

void TForm67::search() {
    const QString text =
        dialogs_.prompt(QStringLiteral("Keresés:"), QStringLiteral("Keresendő kifejezés:"), {})
            .value_or(QString());
    searchFor(text);
}

QString TForm67::likePattern(const QString& text) {
    // "%" and "_" typed by the user stay wildcards; every other character is itself. The
    // statement names "!" as the escape character (a backslash would depend on the server's
    // sql_mode), so only "!" itself needs escaping, and a backslash is an ordinary character.
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

void TForm67::searchFor(const QString& text) {
    if (!checkSearchText(dialogs_, text)) return;
    WaitCursor wait(dialogs_);
    // One pattern for both columns, a bound value that is never part of the statement.
    const QString pattern = likePattern(text);
    load(QStringLiteral("SELECT * FROM tbl_Data WHERE CIMSZO LIKE ? ESCAPE '!' OR LEIRAS LIKE ? "
                        "ESCAPE '!' ORDER BY CIMSZO"),
         {pattern, pattern});
}

void TForm67::load(const QString& sql, const QVariantList& params) {
    query_.close();
    query_.setSql(sql);
    query_.setParams(params);
    try {
        query_.open();
    } catch (const db::DbError& e) {
        dialogs_.error(e.text());
    }
    if (!gridBound_ && query_.isOpen()) {
        // Bound once the query knows its columns; later loads keep the same columns.
        grid_->setDataset(query_,
                          {ui::GridColumn(QStringLiteral("CIMSZO"), QStringLiteral("Címszó"))});
        gridBound_ = true;
    }
    count_->setCount(query_.isOpen() ? query_.recordCount() : 0);
    showExplanation();
}

void TForm67::showExplanation() {
    memo_->setPlainText(query_.isOpen() && query_.currentRow() >= 0
                            ? query_.field(QStringLiteral("LEIRAS")).asString()
                            : QString());
}

QString TForm67::countText() const {
    return count_->countText();
}

QString TForm67::explanation() const {
    return memo_->toPlainText();
}

}  // namespace polcaro::masterdata
