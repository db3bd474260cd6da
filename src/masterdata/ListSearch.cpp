/*
 * Guards and runs the text searches of the lists. searchByPrefix() passes an answer through
 * refusals in turn, edit state, cancelled or empty text, then checkSearchText(), and only a text
 * that clears them reaches the table.
 */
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
    const std::optional<QString> bad = firstUnstorable(text);
    if (!bad) return true;
    dialogs.attention(QStringLiteral("A keresendő szöveg olyan karaktert tartalmaz (%1), amelyet "
                                     "az adatbázis nem tud tárolni, így nem kereshető !")
                          .arg(shownCharacter(*bad)));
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
    // Runs only for an accepted answer, so a hook that reorders the table has no effect after a
    // cancelled prompt, and the new order is in place before locate() picks the first match.
    if (beforeLocate) beforeLocate();
    try {
        // With both options "bud" finds "Budapest".
        return table.locate(column, *answer,
                            db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
    } catch (const db::DbError&) {
        dialogs.attention(QStringLiteral("Hiba történt !!!"));
        return false;
    }
}

}  // namespace polcaro::masterdata
