#include "masterdata/ListSearch.h"

#include "common/Dialogs.h"
#include "common/Latin2.h"
#include "database/TableDataset.h"

#include <algorithm>

namespace polcaro::masterdata {

QString editingMessage() {
    return QStringLiteral("Az adatok szerkesztés alatt állnak (előbb fejezze be azt) !");
}

bool checkSearchText(Dialogs& dialogs, const QString& text) {
    const auto bad = std::find_if_not(text.cbegin(), text.cend(), latin2Representable);
    if (bad == text.cend()) return true;
    // The whole character, also when it lies outside the Basic Multilingual Plane.
    const qsizetype at = bad - text.cbegin();
    const qsizetype length =
        bad->isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    dialogs.attention(QStringLiteral("A keresendő szöveg olyan karaktert tartalmaz (%1), amelyet "
                                     "az adatbázis nem tud tárolni, így nem kereshető !")
                          .arg(text.mid(at, length)));
    return false;
}

bool searchByPrefix(Dialogs& dialogs, db::TableDataset& table, const QString& column,
                    const QString& prompt, const std::function<void()>& beforeLocate) {
    if (table.state() == db::DatasetState::Edit) {
        dialogs.attention(editingMessage());
        return false;
    }
    const std::optional<QString> answer = dialogs.prompt(QStringLiteral("Keresés:"), prompt, {});
    if (!answer || answer->isEmpty()) return false;
    if (!checkSearchText(dialogs, *answer)) return false;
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
