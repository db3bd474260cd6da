#pragma once
// The description of one member of the name-keyed maintenance family (authors, publishers,
// printing houses, suppliers, persons): its table, the fields of its entry windows, the grid
// of its list window, and every text that differs between members. The family's windows
// (NamedListWindow, NamedNewWindow, NamedModifyWindow) are built from it.

#include "masterdata/EntryForm.h"
#include "ui/DatasetGrid.h"

#include <QSize>
#include <vector>

namespace polcaro::db {
class TDataModule1;
class TableDataset;
}  // namespace polcaro::db

namespace polcaro::masterdata {

struct NamedEntity {
    // The member's table dataset in the data module; its key column is the name.
    db::TableDataset db::TDataModule1::*table = nullptr;
    QString nameColumn = QStringLiteral("NEV");

    // Window captions.
    QString listCaption;
    QString newCaption;
    QString modifyCaption;

    // Hints of the list window's "Felvétel", "Módosítás", "Törlés" and of the rename "N".
    QString addHint;
    QString modifyHint;
    QString deleteHint;
    QString renameHint;

    // Messages.
    QString emptyTable;       // "Módosítás" or "Törlés" on an empty table
    QString nameRequired;     // the trimmed name is empty
    QString nameTakenNew;     // a new record's name is stored already
    QString storedNotFound;   // the modify window's record is gone
    QString nameTakenRename;  // the new name of a rename is stored already

    // The entry windows' fields in window order; the first is the name.
    std::vector<EntryField> fields;

    // The list window: its grid, and optionally a read-only memo and a photo under the grid.
    // The columns' widths are their least; on showing they widen to their contents and the
    // window to its columns, within the screen. listSize is the starting size (and height).
    std::vector<ui::GridColumn> gridColumns;
    QString listMemoColumn;
    QString listPhotoColumn;
    QSize listSize{900, 560};
};

// Sets the captions, hints and messages every member words the same way around its subject
// ("Kiadó": "Kiadó adatok:", "Kiadó nevének megadása kötelező !", "… felvéve kiadó a
// rendszerbe !" …); the message for an empty table is the member's own.
void setSubjectTexts(NamedEntity& entity, const QString& subject, const QString& emptyTable);

}  // namespace polcaro::masterdata
