#include "ui/BrowseSearch.h"

#include "common/Dialogs.h"
#include "database/QueryDataset.h"

namespace polcaro::ui {

QString BrowseQuery::allRows() const {
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(select, table, order);
}

QString BrowseQuery::search() const {
    QStringList terms;
    for (const QString& column : searched) terms << column + QStringLiteral(" LIKE ?");
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
        .arg(select, table, terms.join(QStringLiteral(" OR ")), order);
}

QVariantList BrowseQuery::searchParams(const QString& text) const {
    // "%" and "_" stay wildcards; a backslash is LIKE's escape character, so it is doubled to
    // be searched like any other character.
    QString literal = text;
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

bool reopenQuery(db::QueryDataset& query, const QString& sql, const QVariantList& params,
                 Dialogs& dialogs) {
    query.close();
    query.setSql(sql);
    query.setParams(params);
    try {
        query.open();
    } catch (const db::DbError& e) {
        dialogs.error(e.text());
        return false;
    }
    return true;
}

}  // namespace polcaro::ui
