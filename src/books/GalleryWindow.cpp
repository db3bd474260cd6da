/*
 * Shows the books' photos a page at a time and keeps the book table's current row in step with the
 * page. Opening the window counts the photos and resets the paging; a paging command then moves
 * the page numbers, and showPage() reads that range, fills the thumbnails, sets the buttons and
 * moves the table. The photos come from reader_ and not from a walk over the table, so the reader
 * is given the table's own order. The context menu and the detail window act on the thumbnail
 * whose number is in hovered_.
 */
#include "books/GalleryWindow.h"

#include "books/BookBrowseQuery.h"
#include "books/GalleryThumbnail.h"
#include "common/Dialogs.h"
#include "common/Images.h"
#include "database/DataModule.h"
#include "database/Schema.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace polcaro::books {

namespace {

const QString kCaption = QStringLiteral("Könyv megjelenítés:");
const QString kNotFound = QStringLiteral("Nincs meg a keresett adat !!!");
const QString kFailed = QStringLiteral("Hiba történt !!!");

// The tail is added even for a book without title and author, so a placed book has a hint that is
// not empty; the double-click handler relies on this.
QString thumbnailHint(const QString& author, const QString& title) {
    const QString tail = QStringLiteral("|Dupla click: Részletes adatok !");
    if (author.trimmed().isEmpty()) return title + tail;
    return author + QStringLiteral(":\r\n") + title + tail;
}

}  // namespace

// The detail window is used by reference and must outlive this one, as must the data module and
// the dialogs.
TForm120::TForm120(db::TDataModule1& dm, Dialogs& dialogs, ui::ModalWindow& detail, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dm),
      dialogs_(dialogs),
      detail_(detail),
      photoCount_(new ui::RecordCountDisplay(QStringLiteral("Fotók sz. össz.:"), this)),
      shown_(new ui::RecordCountDisplay(QStringLiteral("Megjelenítve:"), this)),
      rowCount_(new ui::RecordCountDisplay(QStringLiteral("Rekordok sz. össz.:"), this)),
      menu_(new QMenu(this)),
      reader_(dm.UniConnection2) {
    setObjectName(QStringLiteral("TForm120"));
    setWindowTitle(QStringLiteral(" Könyv adatok - Fotók:"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new ui::WindowStrip(this);
    // The labels here, the commands below and the button states set in showPage() share one index
    // order, so a button moved in one must move in all three.
    const std::pair<const char*, QString> paging[] = {
        {"|<", QStringLiteral("Elejére|Ugrás az elejére !")},
        {"<", QStringLiteral("Előre|Lapozás előre !")},
        {">", QStringLiteral("Hátra|Lapozás hátra !")},
        {">|", QStringLiteral("Végére|Ugrás a végére !")},
    };
    void (TForm120::*const commands[])() = {&TForm120::firstPage, &TForm120::previousPage,
                                            &TForm120::nextPage, &TForm120::lastPage};
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = strip->addButton(QString::fromLatin1(paging[i].first), paging[i].second);
        // The member pointer is copied into the lambda, because the local array is gone when the
        // button is clicked.
        ui::onCommand(buttons_[i], &QPushButton::clicked, this,
                      [this, command = commands[i]] { (this->*command)(); });
    }
    strip->addSpacing(12);
    strip->addWidget(photoCount_);
    strip->addWidget(shown_);
    strip->addWidget(rowCount_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    centre_ = menu_->addAction(QStringLiteral("Igazítás középre"));
    ui::setHint(centre_, QStringLiteral("Fotó igazítása a mező közepére !"));
    centre_->setCheckable(true);
    fill_ = menu_->addAction(QStringLiteral("Kitöltés"));
    ui::setHint(fill_, QStringLiteral("Fotó kitöltése az egész mezőre !"));
    fill_->setCheckable(true);
    menu_->setToolTipsVisible(true);
    // Qt has already toggled a checkable action when it emits triggered, so isChecked() gives the
    // new setting.
    ui::onCommand(centre_, &QAction::triggered, this, [this] {
        if (hovered_ > 0) thumbnail(hovered_).setCentred(centre_->isChecked());
    });
    ui::onCommand(fill_, &QAction::triggered, this, [this] {
        if (hovered_ > 0) thumbnail(hovered_).setFilled(fill_->isChecked());
    });

    auto* cells = new QWidget(this);
    auto* grid = new QGridLayout(cells);
    grid->setSpacing(6);
    for (int i = 0; i < kGalleryPageSize; ++i) {
        auto* t = new GalleryThumbnail(i + 1, cells);
        thumbnails_[size_t(i)] = t;
        // Five cells to a row: thumbnail 8 has i = 7 and lands in row 1, column 2, counted from 0.
        grid->addWidget(t, i / 5, i % 5);
        connect(t, &GalleryThumbnail::entered, this, [this](int n) { hovered_ = n; });
        ui::onCommand(t, &GalleryThumbnail::doubleClicked, this, [this, t] {
            hovered_ = t->number();
            // An empty hint marks a cell without a book, which has no details to show.
            if (!t->hint().isEmpty()) showDetail();
        });
        // hovered_ is set before the menu is prepared, so the check marks and the chosen command
        // concern the cell that was clicked.
        connect(t, &QWidget::customContextMenuRequested, this, [this, t](const QPoint& at) {
            hovered_ = t->number();
            prepareContextMenu();
            menu_->exec(t->mapToGlobal(at));
        });
    }
    layout->addWidget(cells, 1);
    clearThumbnails();
}

// Prepared at each showing and not in the constructor, so the counts and the order are those of
// the moment the window opens.
void TForm120::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    prepare();
}

void TForm120::hideEvent(QHideEvent* event) {
    // The book table gets back the order it had when the gallery opened.
    if (dm_.tbl_Konyv.isOpen() && dm_.tbl_Konyv.indexFieldNames() != savedOrder_) {
        // Caught here because an exception must not leave a Qt event handler.
        try {
            dm_.tbl_Konyv.setIndexFieldNames(savedOrder_);
        } catch (const db::DbError& e) {
            dialogs_.error(e.text());
        }
    }
    ui::ModalWindow::hideEvent(event);
}

void TForm120::prepare() {
    WaitCursor wait(dialogs_);
    // The query's state and the table's order are noted before showDetail() can change them: it
    // closes the query afterwards only if it was closed here, and hideEvent() restores this order.
    queryWasOpen_ = dm_.Query_Konyv.isOpen();
    savedOrder_ = dm_.tbl_Konyv.indexFieldNames();
    clearThumbnails();
    int photos = 0;
    // A failed count leaves 0 photos, so the window still opens, with the page "0 - 0" and no read
    // attempted.
    try {
        photos = reader_.countPhotos();
    } catch (const db::DbError& e) {
        dialogs_.error(e.text());
    }
    photoCount_->setCount(photos);
    rowCount_->setCount(dm_.tbl_Konyv.isOpen() ? dm_.tbl_Konyv.recordCount() : 0);
    paging_.reset(photos);
    showPage();
}

void TForm120::firstPage() {
    paging_.firstPage();
    showPage();
}

void TForm120::previousPage() {
    paging_.previousPage();
    showPage();
}

void TForm120::nextPage() {
    paging_.nextPage();
    showPage();
}

void TForm120::lastPage() {
    paging_.lastPage();
    showPage();
}

// The reader puts this name into its SQL as a quoted column, so an empty order needs a real column
// in its place.
QString TForm120::orderColumn() const {
    const QString order = dm_.tbl_Konyv.indexFieldNames();
    return order.isEmpty() ? QStringLiteral("CIM") : order;
}

void TForm120::clearThumbnails() {
    for (GalleryThumbnail* t : thumbnails_) t->clear();
}

void TForm120::showPage() {
    // Cleared first, so a failed read or a short result leaves blank cells and not the books of
    // the page before. Centring and filling stay with the cell and apply to the next book placed
    // there.
    clearThumbnails();
    bool undecodable = false;
    if (paging_.count() > 0) {
        try {
            const std::vector<GalleryPhoto> photos =
                reader_.read(orderColumn(), paging_.photos(), paging_.first(), paging_.last());
            // Bounded by what was read: when rows have gone since the count, fewer photos come
            // back and the remaining cells stay blank.
            for (size_t k = 0; k < photos.size() && k < thumbnails_.size(); ++k) {
                const GalleryPhoto& p = photos[k];
                const QImage picture = decodeImage(p.photo);
                if (picture.isNull()) undecodable = true;
                // The book keeps its place, title and hint, so the blank cover can be found.
                thumbnails_[k]->place(picture, p.title, thumbnailHint(p.author, p.title));
            }
        } catch (const db::DbError& e) {
            dialogs_.error(e.text());
        }
    }
    shown_->setText(QString::number(paging_.first()) + QStringLiteral(" - ") +
                    QString::number(paging_.last()));
    // Set after a failed read too, since the page numbers have already moved; the user can still
    // page on from there.
    const GalleryButtons b = paging_.buttons();
    buttons_[0]->setEnabled(b.firstPage);
    buttons_[1]->setEnabled(b.previousPage);
    buttons_[2]->setEnabled(b.nextPage);
    buttons_[3]->setEnabled(b.lastPage);
    followWithTable();
    // Said once for the page, as the book window says it for its one photo.
    if (undecodable)
        dialogs_.error(
            QStringLiteral("A kép nem jeleníthető meg: ismeretlen vagy hibás képformátum !"));
}

void TForm120::followWithTable() {
    // The book table's current row is the book of the last photo shown (the last row when
    // the first page is not full), as a walk over the table would leave it.
    db::TableDataset& table = dm_.tbl_Konyv;
    if (!table.isOpen()) return;
    try {
        // Only a catalogue with fewer than fifteen photos gives a short page; with more, the last
        // page is filled from the end.
        if (paging_.count() < kGalleryPageSize) {
            table.last();
            return;
        }
        const QString title = thumbnail(paging_.count()).title();
        // The key search is used only while the table is ordered by its key column; under another
        // order the title is looked up by column.
        if (table.indexFieldNames() == table.keyColumn())
            table.findKey(title);
        else
            table.locate(QStringLiteral("CIM"), title);
    } catch (const db::DbError& e) {
        dialogs_.error(e.text());
    }
}

void TForm120::prepareContextMenu() {
    if (hovered_ <= 0) return;
    // One menu serves all the cells, so its marks are loaded from this one. setChecked() does not
    // emit triggered, so the commands do not run here.
    centre_->setChecked(thumbnail(hovered_).isCentred());
    fill_->setChecked(thumbnail(hovered_).isFilled());
}

void TForm120::showDetail() {
    if (hovered_ <= 0) return;
    const QString title = thumbnail(hovered_).title();
    db::QueryDataset& query = dm_.Query_Konyv;
    if (!query.isOpen() && !openAllBooks(query, dialogs_)) return;
    bool found = false;
    try {
        query.first();
        found = query.locate(QStringLiteral("CIM"), title, db::LocateOption::PartialKey);
    } catch (const db::DbError&) {
        dialogs_.message(kCaption, kFailed);
    }
    if (!found) {
        dialogs_.message(kCaption, kNotFound);
        return;
    }
    detail_.showModal();
    // A query that was open before the gallery stays open for whoever opened it.
    if (!queryWasOpen_) query.close();
    // Back on the book of the highest-numbered thumbnail that shows one.
    QString last;
    for (const GalleryThumbnail* t : thumbnails_)
        if (!t->title().isEmpty()) last = t->title();
    db::TableDataset& table = dm_.tbl_Konyv;
    try {
        table.first();
        // The search by title needs the title order. Pages read after this follow it too, until
        // hideEvent() puts the saved order back.
        table.setIndexFieldNames(QStringLiteral("CIM"));
        table.findKey(last);
    } catch (const db::DbError&) {
        dialogs_.message(kCaption, kFailed);
    }
}

QString TForm120::photoCountText() const {
    return photoCount_->countText();
}

QString TForm120::shownText() const {
    return shown_->countText();
}

QString TForm120::rowCountText() const {
    return rowCount_->countText();
}

}  // namespace polcaro::books
