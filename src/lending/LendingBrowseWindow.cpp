/*
 * Tells the general browse window what to show for lendings: the query, the searched columns, the
 * grid columns and the two printing commands. When the window is about to list, the lending period
 * is read again, and the due-date cells work from it. The single-lending sheet is filled from the
 * query at each printing, while the list template is previewed as it stands.
 */
#include "lending/LendingBrowseWindow.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/Circulation.h"
#include "lending/LendingListReport.h"
#include "lending/LendingRecordSheet.h"
#include "printing/FormattedDatasetSource.h"

namespace polcaro::lending {

// Built at the first call and shared by reference from then on; a caller that needs a variant
// changes its own copy, as browseQuery() does.
const ui::BrowseQuery& lendingBrowseQuery() {
    static const ui::BrowseQuery query{
        QStringLiteral("*"),
        QStringLiteral("Kolcsonzes"),
        {QStringLiteral("KINEK_NEV"), QStringLiteral("KINEK_TAGS_SZAM"),
         QStringLiteral("KONYV_CIM"), QStringLiteral("KONYV_SZERZO"), QStringLiteral("KONYV_ISBN"),
         QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("ELVITEL_ALLAPOT"),
         QStringLiteral("VISSZAH_DATIDOP"), QStringLiteral("VISSZAH_ALLAPOT"),
         QStringLiteral("SELEJTEZVE_DAT"), QStringLiteral("EGYEB")},
        QStringLiteral("ELVITEL_DATIDOP")};
    return query;
}

namespace {

ui::BrowseLook lendingBrowseLook() {
    ui::BrowseLook look;
    look.objectName = QStringLiteral("TForm49");
    look.caption = QStringLiteral("Kölcsönzés adatok:");
    look.size = QSize(1200, 600);
    look.fixedSize = true;
    look.recordText = QStringLiteral("N");
    look.recordHint = QStringLiteral("Nyomtat|Kölcsönzés adatainak nyomtatása !");
    look.listText = QStringLiteral("L");
    look.listHint = QStringLiteral("Listáz|Kölcsönzés adatok listázása !");
    return look;
}

}  // namespace

TForm49::TForm49(db::TDataModule1& dm, Dialogs& dialogs, TQuickReport52& sheet,
                 TQuickReport53& list, printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::BrowseWindow(dm.Query_Kolcs, dialogs, lendingBrowseLook(), parent),
      sheet_(sheet),
      list_(list),
      previewer_(previewer) {}

// Ordered as the take-away time's text reads (yyyy.mm.dd hh:nn:ss). `SELECT *` does not see the
// invisible due-date column, so it is named where the table has it.
ui::BrowseQuery TForm49::browseQuery() const {
    ui::BrowseQuery q = lendingBrowseQuery();
    // The select list grows from "*" to "*, `LEJARAT`". On a database without the circulation
    // schema the name would make the whole query fail, hence the test.
    if (circulationSchemaPresent(query().connection()))
        q.select += QStringLiteral(", `%1`").arg(QLatin1String(kDueDateColumn));
    return q;
}

// EGYEB is among the searched columns but has no grid column, so a row can match through text the
// grid does not show. The due-date column is the reverse: shown, but not searched.
std::vector<ui::GridColumn> TForm49::gridColumns() const {
    const Qt::Alignment centre = Qt::AlignHCenter;
    const auto flag = printing::flagText;
    return {
        {QStringLiteral("KINEK_NEV"), QStringLiteral("Kölcs. - Neve"), 160},
        {QStringLiteral("KINEK_TAGS_SZAM"), QStringLiteral("Kölcs. - Tagsági Száma"), 130, centre},
        {QStringLiteral("KONYV_CIM"), QStringLiteral("Könyv címe"), 220},
        {QStringLiteral("KONYV_SZERZO"), QStringLiteral("Könyv - szerző"), 150},
        {QStringLiteral("KONYV_ISBN"), QStringLiteral("Könyv - ISBN"), 110},
        {QStringLiteral("ELVITEL_DATIDOP"), QStringLiteral("Kölcsönzés időpontja"), 140, centre},
        dueDates_.column(),
        {QStringLiteral("ELVITEL_ALLAPOT"), QStringLiteral("Könyv állapota elvitelkor"), 170},
        {QStringLiteral("VISSZAH_DATIDOP"), QStringLiteral("Visszavét időpontja"), 140, centre},
        {QStringLiteral("VISSZAH_ALLAPOT"), QStringLiteral("Könyv állapota visszavételkor"), 190},
        ui::GridColumn(QStringLiteral("STORNVA"), QStringLiteral("Sztornózva"), 80, centre)
            .withFormat(flag),
        ui::GridColumn(QStringLiteral("SELEJTEZVE"), QStringLiteral("Selejtezve"), 80, centre)
            .withFormat(flag),
        {QStringLiteral("SELEJTEZVE_DAT"), QStringLiteral("Selejtezés dátuma"), 110},
    };
}

// Updating the period is enough: the due-date column already in the grid reads the same shared
// value, so the columns need not be made again.
void TForm49::aboutToList() {
    dueDates_.readPeriod(query().connection());
}

void TForm49::printRecord() {
    // One sheet object serves every printing, so it must be filled before the preview or it would
    // still carry the lending printed before.
    sheet_.fill(lendingSheetData(query(), dialogs()));
    sheet_.preview(previewer_);
}

void TForm49::printList() {
    list_.preview(previewer_);
}

}  // namespace polcaro::lending
