#pragma once
// The remote catalogue lookup without a window: the entry of the catalogue table `FUL` whose
// title equals the trimmed title, read through the data module's catalogue connection
// `UniConnection1` and its query `UQry`, and the description box text made of its texts.
// The connection is open only while a lookup runs. Nothing is written to the catalogue.

#include <QByteArray>
#include <QString>
#include <optional>

namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::books {

struct CatalogueEntry {
    QString keywords;  // KSZO
    QString author;    // SZERZO
    // ISMERTETO, LEIRAS, ELOSZO, IDEZET, UTOSZO, TARTALOM, in this order.
    QString texts[6];
    std::optional<QByteArray> photo;  // FOTO; nullopt when null
};

// The headings of the six texts in the description box.
const QString (&catalogueHeadings())[6];

// The description box text of an entry: for each text that is not empty, its heading, an
// empty line, the text (its line breaks start new lines) and an empty line.
QString catalogueDescription(const CatalogueEntry& entry);

// Connects `UniConnection1`, selects the `FUL` rows whose `CIM` equals the trimmed title (a
// bound parameter; equality follows the server's comparison rules), takes the first, closes
// the query and the connection. Nothing found gives nullopt. A connection or query failure
// throws db::DbError after the query and the connection have been closed.
std::optional<CatalogueEntry> lookUpCatalogue(db::TDataModule1& dataModule, const QString& title);

}  // namespace polcaro::books
