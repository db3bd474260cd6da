#pragma once
// `TForm120`, the book photo gallery: the cover photos of `Konyv` fifteen at a time, five
// across and three down, in the order of `tbl_Konyv`, counting only the books that have a
// photo. Paging follows GalleryPaging. The server counts the photos and sends only the photos
// of the page shown, each page read on from the one next to it (GalleryPageReader), so the
// gallery never reads the whole catalogue's pictures.
//
// Each thumbnail's tooltip names the author (when there is one) and the title; its context
// menu centres or fills the picture; a double-click opens the detail view on that book in
// `Query_Konyv` (opened on every book when closed, and closed again afterwards).

#include "books/GalleryPageReader.h"
#include "books/GalleryPaging.h"
#include "ui/ModalWindow.h"

#include <array>

class QAction;
class QMenu;
class QPushButton;

namespace polcaro {
class Dialogs;
}
namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::ui {
class RecordCountDisplay;
}

namespace polcaro::books {

class GalleryThumbnail;

class TForm120 : public ui::ModalWindow {
    Q_OBJECT
public:
    // `detail` is the detail view a double-click opens.
    TForm120(db::TDataModule1& dataModule, Dialogs& dialogs, ui::ModalWindow& detail,
             QWidget* parent = nullptr);

    // The paging buttons.
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    // The thumbnail the mouse is over (1 to 15, 0 before any).
    void setHovered(int number) { hovered_ = number; }
    int hovered() const { return hovered_; }
    // Double-click on the hovered thumbnail: the detail view of its book.
    void showDetail();
    // Sets the ticks of the context menu from the hovered thumbnail.
    void prepareContextMenu();

    const GalleryPaging& paging() const { return paging_; }
    const GalleryPageReader& reader() const { return reader_; }
    GalleryThumbnail& thumbnail(int number) const { return *thumbnails_[size_t(number - 1)]; }
    QPushButton* firstButton() const { return buttons_[0]; }
    QPushButton* previousButton() const { return buttons_[1]; }
    QPushButton* nextButton() const { return buttons_[2]; }
    QPushButton* lastButton() const { return buttons_[3]; }
    QString photoCountText() const;
    QString shownText() const;
    QString rowCountText() const;
    QMenu* contextMenu() const { return menu_; }
    QAction* centreAction() const { return centre_; }
    QAction* fillAction() const { return fill_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void prepare();
    void clearThumbnails();
    // Puts the photos of the current page into the thumbnails and sets the displays.
    void showPage();
    void followWithTable();
    QString orderColumn() const;

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    ui::ModalWindow& detail_;
    GalleryPaging paging_;
    std::array<QPushButton*, 4> buttons_{};
    ui::RecordCountDisplay* photoCount_;
    ui::RecordCountDisplay* shown_;
    ui::RecordCountDisplay* rowCount_;
    std::array<GalleryThumbnail*, kGalleryPageSize> thumbnails_{};
    QMenu* menu_;
    QAction* centre_;
    QAction* fill_;
    int hovered_ = 0;
    GalleryPageReader reader_;
    bool queryWasOpen_ = false;
    QString savedOrder_;
};

}  // namespace polcaro::books
