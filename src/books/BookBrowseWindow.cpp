/*
 * Supplies what the general browse window needs to list the books of `Query_Konyv`. The look goes
 * to the base constructor together with two callbacks bound to this window, while the query, the
 * grid columns and the print commands come through overrides. The detail view and the gallery run
 * modally and may leave the query on other rows, so the count is shown again once either returns.
 * Printing is handed to the BookBrowseActions that the detail view uses too.
 */
#include "books/BookBrowseWindow.h"

#include "books/BookBrowseQuery.h"
#include "books/BookDetailWindow.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "printing/FormattedDatasetSource.h"

namespace polcaro::books {

namespace {

ui::BrowseLook bookBrowseLook(const std::function<void()>& showDetail,
                              const std::function<void()>& showGallery) {
    ui::BrowseLook look;
    look.objectName = QStringLiteral("TForm50");
    look.caption = QStringLiteral("Könyv adatok:");
    look.size = QSize(1200, 600);
    look.extraButtons = {
        {QStringLiteral("Megtekint"), QStringLiteral("Könyv adatainak megtekintése !"), showDetail},
        {QStringLiteral("Fotók"),
         QStringLiteral("Könyv fotók áttekintése|Könyv fotók áttekintése, keresése, listázása !"),
         showGallery}};
    look.recordHint = QStringLiteral("Nyomtat|Könyv adatainak nyomtatása !");
    look.listHint = QStringLiteral("Listáz|Könyv adatok listázása !");
    return look;
}

}  // namespace

// The base is built before `dm_`, `detail_` and `gallery_` are bound. It therefore gets the query
// from the parameter `dm`, and the two callbacks may be stored but not run until this constructor
// has finished.
TForm50::TForm50(db::TDataModule1& dm, Dialogs& dialogs, BookBrowseActions& actions,
                 ui::ModalWindow& detail, ui::ModalWindow& gallery, QWidget* parent)
    : ui::BrowseWindow(dm.Query_Konyv, dialogs,
                       bookBrowseLook([this] { showDetail(); }, [this] { showGallery(); }), parent),
      dm_(dm),
      actions_(actions),
      detail_(detail),
      gallery_(gallery) {}

ui::BrowseQuery TForm50::browseQuery() const {
    return bookBrowseQuery();
}

std::vector<ui::GridColumn> TForm50::gridColumns() const {
    const Qt::Alignment centre = Qt::AlignHCenter;
    // Only KVE and SVE get this formatter; the other ten columns keep the grid's own text.
    const auto flag = printing::flagText;
    std::vector<ui::GridColumn> columns = {
        {QStringLiteral("CIM"), QStringLiteral("Cím"), 400},
        {QStringLiteral("SZERZO"), QStringLiteral("Szerző"), 165},
        {QStringLiteral("KIADAS"), QStringLiteral("Kiadás"), 100, centre},
        {QStringLiteral("KOTSZ"), QStringLiteral("Kötetek sz."), 80, centre},
        {QStringLiteral("ISBN"), QStringLiteral("ISBN"), 100, centre},
        {QStringLiteral("BESZMODJA"), QStringLiteral("Beszerzés módja"), 140},
        {QStringLiteral("BESZDAT"), QStringLiteral("Besz. dátuma"), 90, centre},
        {QStringLiteral("BARYOURCURR"), QStringLiteral("Besz.-i ár [HUF]"), 100, centre},
        {QStringLiteral("ERTEK"), QStringLiteral("Érték"), 100, centre},
        {QStringLiteral("MEGTALALH"), QStringLiteral("Megtalálható"), 150},
        ui::GridColumn(QStringLiteral("KVE"), QStringLiteral("Kölcsönözve"), 80, centre)
            .withFormat(flag),
        ui::GridColumn(QStringLiteral("SVE"), QStringLiteral("Selejtezve"), 80, centre)
            .withFormat(flag),
    };
    for (ui::GridColumn& c : columns) c.bold();
    return columns;
}

void TForm50::showDetail() {
    detail_.showModal();
    // The detail view may have searched or moved the query.
    showCount();
}

void TForm50::showGallery() {
    // The guard counts the rows of the table, not those of the query: after a search without a
    // match the gallery still opens, and only an empty `Konyv` stops it.
    if (dm_.tbl_Konyv.recordCount() == 0) {
        dialogs().attention(QStringLiteral("Üres a könyv adattábla !"));
        return;
    }
    gallery_.showModal();
    showCount();
}

void TForm50::printRecord() {
    actions_.printSheet();
}

void TForm50::printList() {
    actions_.printList();
}

}  // namespace polcaro::books
