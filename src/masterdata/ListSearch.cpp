#include "masterdata/ListSearch.h"

#include "common/Dialogs.h"
#include "database/TableDataset.h"

namespace polcaro::masterdata {

QString editingMessage() {
    return QStringLiteral("Az adatok szerkesztés alatt állnak (előbb fejezze be azt) !");
}

bool searchByPrefix(Dialogs& dialogs, db::TableDataset& table, const QString& column,
                    const QString& prompt, const std::function<void()>& beforeLocate) {
    if (table.state() == db::DatasetState::Edit) {
        dialogs.attention(editingMessage());
        return false;
    }
    const std::optional<QString> answer = dialogs.prompt(QStringLiteral("Keresés:"), prompt, {});
    if (!answer || answer->isEmpty()) return false;
    if (beforeLocate) beforeLocate();
    try {
        return table.locate(column, *answer,
                            db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
    } catch (const db::DbError&) {
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
        return false;
    }
}

}  // namespace polcaro::masterdata
