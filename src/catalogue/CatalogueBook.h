#pragma once
// A book's descriptive data as a catalogue record carries them, in the terms of the book
// record windows: texts by column of `Konyv` and the description box's text. Only the columns
// a MARC record maps to are ever set: CIM (title and remainder), SZERZO (the author, else the
// statement of responsibility), KIADAS (edition), KIADO (publisher), KIADEV (year), OLDALSZ
// (pages, digits only), ISBN, NYELV (language), KSZO (subjects and keywords). The place of
// publication and the series have no column: they open the description as the lines
// "Megjelenés helye: …" and "Sorozat: …", followed by the summary.

#include <QHash>
#include <QString>
#include <QStringList>

namespace polcaro::catalogue {

struct CatalogueBook {
    QHash<QString, QString> texts;  // by column of `Konyv`; a missing column is empty
    QString description;            // lines joined by '\n'

    QString text(const QString& column) const { return texts.value(column); }
    QString title() const { return text(QStringLiteral("CIM")); }
};

// The columns a record maps to, in the order of the book window's fields.
const QStringList& mappedColumns();

// The description's heading lines for the place of publication and the series.
inline const QString kPlaceLine = QStringLiteral("Megjelenés helye: ");
inline const QString kSeriesLine = QStringLiteral("Sorozat: ");

// Makes a text from outside fit the book fields' character set (latin2): composed form, the
// Hungarian õ û Õ Û that a Latin-1/Latin-2 mix-up leaves turned back into ő ű Ő Ű,
// typographic quotes and dashes as their plain forms, other accented letters as their base
// letter, anything else as "?". Control characters become blanks.
QString latin2Text(const QString& text);

// The longest text `Konyv`.`column` holds (0: no limit).
int columnWidth(const QString& column);

// Shortens a text to `width` characters (whole; no limit when 0).
QString fitted(const QString& text, int width);

}  // namespace polcaro::catalogue
