/*
 * Looks up one title over a connection opened for that call, and lays the found texts out for
 * display. A session object ties the closing of the query and the connection to its scope, so an
 * empty result and a failing query end the same way as a hit.
 */
#include "books/CatalogueLookup.h"

#include "database/DataModule.h"

namespace polcaro::books {

namespace {

// Parallel to catalogueHeadings(): the text read from column i is shown under heading i, so both
// must change together.
const char* const kTextColumns[6] = {"ISMERTETO", "LEIRAS", "ELOSZO",
                                     "IDEZET",    "UTOSZO", "TARTALOM"};

// Closes the query and the catalogue connection however the lookup ends.
class CatalogueSession {
public:
    explicit CatalogueSession(db::TDataModule1& dm) : dm_(dm) { dm_.UniConnection1.connect(); }
    ~CatalogueSession() {
        dm_.UQry.close();
        dm_.UniConnection1.disconnect();
    }
    CatalogueSession(const CatalogueSession&) = delete;
    CatalogueSession& operator=(const CatalogueSession&) = delete;

private:
    db::TDataModule1& dm_;
};

}  // namespace

const QString (&catalogueHeadings())[6] {
    static const QString headings[6] = {QStringLiteral("Ismertető:"), QStringLiteral("Leírás:"),
                                        QStringLiteral("Előszó:"),    QStringLiteral("Idézet:"),
                                        QStringLiteral("Utószó:"),    QStringLiteral("Tartalom:")};
    return headings;
}

QString catalogueDescription(const CatalogueEntry& entry) {
    QStringList lines;
    for (int i = 0; i < 6; ++i) {
        if (entry.texts[i].isEmpty()) continue;
        QString text = entry.texts[i];
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // With only the first text set, to "A\r\nB", the result is "Ismertető:\n\nA\nB\n"; the
        // last empty item gives the closing line break.
        lines << catalogueHeadings()[i] << QString() << text << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<CatalogueEntry> lookUpCatalogue(db::TDataModule1& dm, const QString& title) {
    db::QueryDataset& q = dm.UQry;
    q.close();
    CatalogueSession session(dm);
    q.clearSql();
    q.addSql(QStringLiteral("SELECT * FROM `FUL`"));
    q.addSql(QStringLiteral("WHERE `CIM` = ?"));
    q.setParams({title.trimmed()});
    q.open();
    if (q.isEmpty()) return std::nullopt;
    q.first();
    // The fields are read while the query is still open; the session closes it on return.
    CatalogueEntry entry;
    entry.keywords = q.field(QStringLiteral("KSZO")).asString();
    entry.author = q.field(QStringLiteral("SZERZO")).asString();
    for (int i = 0; i < 6; ++i) entry.texts[i] = q.field(QLatin1String(kTextColumns[i])).asString();
    db::Field photo = q.field(QStringLiteral("FOTO"));
    if (!photo.isNull()) entry.photo = photo.asBytes();
    return entry;
}

}  // namespace polcaro::books
