/*
 * Turns a browse window's description into keyed selects with their bound values, and reopens a
 * query dataset on them. The condition and the value list are both built from `searched`, so
 * placeholders and values agree in number. A DbError while opening ends in a dialog and a false
 * result; other exceptions pass through to the caller.
 */
#include "ui/BrowseSearch.h"

#include "common/Dialogs.h"
#include "database/QueryDataset.h"

namespace polcaro::ui {

db::KeyedSelect BrowseQuery::everyRow() const {
    return {select, table, {}, order};
}

db::KeyedSelect BrowseQuery::matching() const {
    QStringList terms;
    // Searching columns A and B gives "A LIKE ? OR B LIKE ?".
    for (const QString& column : searched) terms << column + QStringLiteral(" LIKE ?");
    return {select, table, terms.join(QStringLiteral(" OR ")), order};
}

QVariantList BrowseQuery::searchParams(const QString& text) const {
    // "%" and "_" stay wildcards; a backslash is LIKE's escape character, so it is doubled to
    // be searched like any other character.
    QString literal = text;
    // Typing a\b gives the pattern %a\\b%. Empty text gives %%, which matches any non-null value,
    // so a row with null in every searched column is left out.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString pattern = QLatin1Char('%') + literal + QLatin1Char('%');
    QVariantList params;
    for (qsizetype i = 0; i < searched.size(); ++i) params << pattern;
    return params;
}

QString askSearchText(Dialogs& dialogs) {
    return dialogs.prompt(QStringLiteral("Keresés:"), QStringLiteral("Keresendő kifejezés:"), {})
        .value_or(QString());
}

namespace {

bool openShowingError(db::QueryDataset& query, Dialogs& dialogs) {
    try {
        query.open();
    } catch (const db::DbError& e) {
        dialogs.error(e.text());
        return false;
    }
    return true;
}

}  // namespace

bool reopenQuery(db::QueryDataset& query, const QString& sql, const QVariantList& params,
                 Dialogs& dialogs) {
    query.close();
    query.setSql(sql);
    query.setParams(params);
    return openShowingError(query, dialogs);
}

bool reopenQuery(db::QueryDataset& query, const db::KeyedSelect& select, const QVariantList& params,
                 Dialogs& dialogs) {
    query.setKeyedSelect(select, params);
    return openShowingError(query, dialogs);
}

}  // namespace polcaro::ui
