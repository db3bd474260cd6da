/*
 * Leads one spreadsheet file from the file dialog through the mapping window to the preview
 * window. run stops at the first step that is declined or fails. load leaves the table in table_
 * and preparePreview reads it from there, so load must have succeeded first. The remembered
 * mapping is one text in tbl_Config, and a database error while reading or writing it does not
 * stop the import.
 */
#include "books/import/SheetImport.h"

#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "database/DbError.h"

#include <QFileInfo>

namespace polcaro::books {

SheetImport::SheetImport(db::TDataModule1& dataModule, Dialogs& dialogs, QWidget* parent)
    : dm_(dataModule), dialogs_(dialogs), mapping_(dialogs, parent),
      preview_(dataModule, dialogs, parent) {}

void SheetImport::run() {
    const QString path = dialogs_.openFileName(
        QStringLiteral("Könyvek betöltése táblázatból:"), {fileFilter()}, {});
    if (path.isEmpty() || !load(path)) return;
    mapping_.showModal();
    if (!mapping_.accepted()) return;
    preparePreview();
    preview_.showModal();
}

// A closed store, a missing value and a database error all end in the same empty hash.
QHash<QString, QString> SheetImport::remembered() const {
    try {
        if (dm_.tbl_Config.isOpen())
            if (const std::optional<QString> text = dm_.tbl_Config.readValue(configKey()))
                return parseMappingText(*text);
    } catch (const db::DbError&) {
        // Without the local store the mapping starts from the titles alone.
    }
    return {};
}

bool SheetImport::load(const QString& path) {
    QString error;
    std::optional<SheetTable> table = readSheet(path, &error);
    if (!table) {
        dialogs_.error(QStringLiteral("A fájl nem olvasható be !\n%1").arg(error));
        return false;
    }
    if (table->titles.isEmpty() || table->rows.empty()) {
        dialogs_.attention(QStringLiteral(
            "A táblázatban nincs betölthető sor (az első sor az oszlopok címe) !"));
        return false;
    }
    // Replaced only after both checks, so a failed load leaves the earlier table and mapping
    // window as they were.
    table_ = std::move(*table);
    mapping_.setTable(table_, initialMapping(table_.titles, remembered()),
                      QFileInfo(path).fileName());
    return true;
}

void SheetImport::preparePreview() {
    const ColumnMapping mapping = mapping_.mapping();
    // The text written below is made from this hash alone, so it starts from what was remembered
    // before.
    QHash<QString, QString> known = remembered();
    rememberMapping(known, table_.titles, mapping);
    try {
        if (dm_.tbl_Config.isOpen()) dm_.tbl_Config.writeValue(configKey(), mappingText(known));
    } catch (const db::DbError&) {
        // The mapping is not remembered; the import goes on.
    }
    preview_.setItems(BookImport(dm_).preview(mappedRecords(table_, mapping)));
}

}  // namespace polcaro::books
