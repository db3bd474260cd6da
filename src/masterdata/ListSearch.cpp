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

bool hasKey(const db::TableDataset& table, const QString& value) {
    const int key = table.columnOf(table.keyColumn());
    if (key < 0) return false;
    QString wanted = value;
    // The server drops trailing blanks of CHAR values, so a stored key never has them.
    if (table.fields()[size_t(key)].type == db::ColumnType::Char)
        while (wanted.endsWith(QLatin1Char(' '))) wanted.chop(1);
    for (int row = 0; row < table.rowCount(); ++row) {
        const QVariant stored = table.valueAt(row, table.keyColumn());
        if (!stored.isNull() && stored.toString() == wanted) return true;
    }
    return false;
}

}  // namespace polcaro::masterdata
