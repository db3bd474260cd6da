#pragma once
// Which column of a spreadsheet fills which book field. The targets are the fields of the
// new-book window by their labels, the description and the copies count. A mapping names one
// target key per spreadsheet column (empty: the column is not taken in). The last mapping is
// remembered by column title, so the next file with the same titles is mapped alike; a title
// never mapped before is matched to a field of the same label or column name.

#include "books/import/BookImport.h"
#include "books/import/SheetReader.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace polcaro::books {

struct ImportTarget {
    QString key;    // a column of `Konyv`, LEIRAS, or kImportCopies
    QString label;  // as the new-book window names it
};

// Every target in the order of the new-book window: its fields, then the description and the
// copies count.
const std::vector<ImportTarget>& importTargets();
// The label of a target key; empty when the key is none of them.
QString importTargetLabel(const QString& key);

// One target key (or empty) per spreadsheet column.
using ColumnMapping = QStringList;

// The first mapping for `titles`: a remembered target (by title) when there is one, else the
// target whose label or column name equals the title (case and surrounding blanks aside);
// no target is given to two columns.
ColumnMapping initialMapping(const QStringList& titles, const QHash<QString, QString>& remembered);

// Why a mapping cannot be used, or empty: the title must be mapped, and no target twice.
QString checkMapping(const ColumnMapping& mapping);

// The records of the table under the mapping; a row's cells beyond the titles are ignored, a
// missing cell is empty.
std::vector<ImportRecord> mappedRecords(const SheetTable& table, const ColumnMapping& mapping);

// The remembered mappings as stored text ("title\tkey" lines) and back; `update` adds the
// mapping of `titles` to what was remembered.
QString mappingText(const QHash<QString, QString>& remembered);
QHash<QString, QString> parseMappingText(const QString& text);
void rememberMapping(QHash<QString, QString>& remembered, const QStringList& titles,
                     const ColumnMapping& mapping);

}  // namespace polcaro::books
