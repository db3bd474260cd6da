/*
 * Decides which spreadsheet column feeds which book field and turns table rows into import
 * records. initialMapping() proposes a key per column from remembered choices or matching names,
 * checkMapping() tests the mapping before use, and mappedRecords() applies it. The remembered
 * choices live in a hash from trimmed title to key, which mappingText() and parseMappingText()
 * convert to text and back.
 */
#include "books/import/ColumnMapping.h"

#include "books/BookFields.h"

#include <QSet>

namespace polcaro::books {

namespace {
const QString kTitle = QStringLiteral("CIM");
}

const std::vector<ImportTarget>& importTargets() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<ImportTarget> targets = [] {
        std::vector<ImportTarget> out;
        for (const BookField& f : bookFields()) out.push_back({f.column, f.label});
        out.push_back({QStringLiteral("LEIRAS"), QStringLiteral("Leírás")});
        out.push_back({kImportCopies, QStringLiteral("Példányszám")});
        return out;
    }();
    return targets;
}

QString importTargetLabel(const QString& key) {
    for (const ImportTarget& t : importTargets())
        if (t.key == key) return t.label;
    return {};
}

ColumnMapping initialMapping(const QStringList& titles, const QHash<QString, QString>& remembered) {
    ColumnMapping mapping;
    QSet<QString> given;
    for (const QString& title : titles) {
        QString key;
        const QString plain = title.trimmed();
        if (remembered.contains(plain)) {
            const QString r = remembered.value(plain);
            // A remembered empty key means the column was left out on purpose, so it is not
            // matched by name again. A remembered key that is no longer a target also leaves the
            // column empty.
            if (r.isEmpty() || !importTargetLabel(r).isEmpty()) key = r;
        } else {
            for (const ImportTarget& t : importTargets()) {
                if (plain.compare(t.label, Qt::CaseInsensitive) == 0 ||
                    plain.compare(t.key, Qt::CaseInsensitive) == 0) {
                    key = t.key;
                    break;
                }
            }
        }
        // The first column wins: with the titles "Cím" and "CIM", both match the title field and
        // the second one gets no target.
        if (given.contains(key)) key.clear();
        if (!key.isEmpty()) given.insert(key);
        mapping << key;
    }
    return mapping;
}

QString checkMapping(const ColumnMapping& mapping) {
    if (!mapping.contains(kTitle))
        return QStringLiteral("A Cím mezőhöz meg kell adni egy oszlopot !");
    QSet<QString> seen;
    for (const QString& key : mapping) {
        // Any number of columns may be left out, so empty keys are no repetition.
        if (key.isEmpty()) continue;
        if (seen.contains(key))
            return QStringLiteral("A(z) %1 mezőhöz több oszlop is tartozik !")
                .arg(importTargetLabel(key));
        seen.insert(key);
    }
    return {};
}

std::vector<ImportRecord> mappedRecords(const SheetTable& table, const ColumnMapping& mapping) {
    std::vector<ImportRecord> out;
    out.reserve(table.rows.size());
    for (const SheetTable::Row& row : table.rows) {
        ImportRecord record;
        record.place = row.place;
        // The mapping sets the range, not the row: value() gives an empty text where a row is
        // shorter.
        for (qsizetype c = 0; c < mapping.size(); ++c)
            if (!mapping[c].isEmpty()) record.texts.insert(mapping[c], row.cells.value(c));
        out.push_back(std::move(record));
    }
    return out;
}

QString mappingText(const QHash<QString, QString>& remembered) {
    QStringList lines;
    for (auto it = remembered.cbegin(); it != remembered.cend(); ++it)
        lines << it.key() + QLatin1Char('\t') + it.value();
    // A QHash has no fixed order; sorting makes equal mappings give equal text.
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

QHash<QString, QString> parseMappingText(const QString& text) {
    QHash<QString, QString> out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Lines without a tab or with an empty title are dropped. An empty key is kept: "Ár"
        // followed by a tab is read as a column to leave out.
        if (tab > 0) out.insert(line.left(tab), line.mid(tab + 1));
    }
    return out;
}

void rememberMapping(QHash<QString, QString>& remembered, const QStringList& titles,
                     const ColumnMapping& mapping) {
    for (qsizetype c = 0; c < titles.size() && c < mapping.size(); ++c) {
        // Trimmed as in initialMapping(), which would not find the title again otherwise.
        const QString title = titles[c].trimmed();
        // A title with a tab or a line break cannot be stored in the "title\tkey" lines.
        if (title.isEmpty() || title.contains(QLatin1Char('\t')) ||
            title.contains(QLatin1Char('\n')))
            continue;
        remembered.insert(title, mapping[c]);
    }
}

}  // namespace polcaro::books
