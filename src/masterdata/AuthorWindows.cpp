/*
 * Describes the author table to the shared windows and adds a portrait to the author list. Showing
 * the list first loads the current row's photo straight from the table, then subscribes to the
 * data module's portrait signal for later changes; hiding it ends the subscription. The connection
 * handle is what tells the two states apart.
 */
#include "masterdata/AuthorWindows.h"

#include "common/Dialogs.h"
#include "common/Images.h"
#include "database/DataModule.h"
#include "ui/GuardedCommand.h"
#include "ui/PhotoBox.h"
#include "ui/WindowStrip.h"

namespace polcaro::masterdata {

const NamedEntity& authorEntity() {
    static const NamedEntity entity = [] {
        NamedEntity e;
        e.table = &db::TDataModule1::tbl_Szerzo;
        setSubjectTexts(e, QStringLiteral("Szerző"),
                        QStringLiteral("Nincs tárol szerző adatrekord !"));
        // The years are made by yearField instead of being plain lines, and the last two fields
        // are a memo and a photo, which is why they have no grid column below.
        e.fields = {
            EntryField(QStringLiteral("NEV"), QStringLiteral("Név"), FieldKind::Line, 150).key(),
            {QStringLiteral("NEMZETISEG"), QStringLiteral("Nemzetiség"), FieldKind::Line, 30},
            {QStringLiteral("SZUL_HELY"), QStringLiteral("Születési hely"), FieldKind::Line, 50},
            yearField(QStringLiteral("SZUL_EV"), QStringLiteral("Születési év")),
            {QStringLiteral("ELH_HELY"), QStringLiteral("Elhalálozási hely"), FieldKind::Line, 50},
            yearField(QStringLiteral("ELH_EV"), QStringLiteral("Elh.-i év")),
            {QStringLiteral("LEIRAS"), QStringLiteral("Egyebek"), FieldKind::Memo},
            {QStringLiteral("FOTO"), QStringLiteral("Fotó"), FieldKind::Photo},
        };
        e.gridColumns = {
            {QStringLiteral("NEV"), QStringLiteral("Név"), 260},
            {QStringLiteral("NEMZETISEG"), QStringLiteral("Nemzetiség"), 110},
            {QStringLiteral("SZUL_HELY"), QStringLiteral("Születési hely"), 150},
            {QStringLiteral("SZUL_EV"), QStringLiteral("Szül. éve"), 70, Qt::AlignHCenter},
            {QStringLiteral("ELH_HELY"), QStringLiteral("Elhalálozási hely"), 150},
            {QStringLiteral("ELH_EV"), QStringLiteral("Elh. éve"), 70, Qt::AlignHCenter},
        };
        // The description and the photo reach the list through these two names, outside the grid.
        e.listMemoColumn = QStringLiteral("LEIRAS");
        e.listPhotoColumn = QStringLiteral("FOTO");
        e.listSize = QSize(900, 640);
        return e;
    }();
    return entity;
}

TForm7::TForm7(db::TDataModule1& dataModule, Dialogs& dialogs, NamedNewWindow& newWindow,
               NamedModifyWindow& modifyWindow, QWidget* parent)
    : NamedListWindow(authorEntity(), dataModule, dialogs, newWindow, modifyWindow, parent) {}

void TForm7::showEvent(QShowEvent* event) {
    NamedListWindow::showEvent(event);
    ui::runCommand([this] { showCurrentPortrait(); });
    // A live handle is kept, not doubled: a second show event without a hide in between would
    // otherwise connect again and deliver each portrait twice.
    if (!portrait_)
        portrait_ = connect(&dataModule_, &db::TDataModule1::authorPortraitChanged, photoBox(),
                            &ui::PhotoBox::showPicture);
}

void TForm7::hideEvent(QHideEvent* event) {
    disconnect(portrait_);
    // An empty handle tests false, so the next show event connects again.
    portrait_ = {};
    NamedListWindow::hideEvent(event);
}

// The box is emptied first, so an early return leaves no earlier author's picture behind. A closed
// or empty table and an author without a photo end quietly; bytes that do not decode end with an
// error message and an empty box.
void TForm7::showCurrentPortrait() {
    photoBox()->clear();
    if (!table().isOpen() || table().isEmpty()) return;
    const QByteArray bytes = table().field(QStringLiteral("FOTO")).asBytes();
    if (bytes.isEmpty()) return;
    const QImage portrait = decodeImage(bytes);
    if (portrait.isNull()) {
        dialogs_.error(
            QStringLiteral("A kép nem jeleníthető meg: ismeretlen vagy hibás képformátum !"));
        return;
    }
    photoBox()->showPicture(portrait);
}

}  // namespace polcaro::masterdata
