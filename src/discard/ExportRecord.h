#pragma once
// One discarded book in the discard export file: 32 labelled lines, the description lines and
// a rule of 96 hyphens, every line ending in CR LF. Each label is padded with blanks to 17
// characters and followed by ": ", then the column's value as text (numbers with the decimal
// comma, empty for null). The description's first line follows its label; every further line
// stands after 19 blanks.

#include <QString>
#include <QVariant>
#include <functional>

namespace polcaro::discard {

// The value of a `Konyv` column of the book, by name.
using BookValue = std::function<QVariant(const QString& column)>;

// The record as text (to be written in Windows-1250).
QString exportRecord(const BookValue& value);

// A column value as the export writes it: null gives an empty text, whole numbers plain,
// REAL values with the decimal comma, texts unchanged.
QString exportValueText(const QVariant& value);

}  // namespace polcaro::discard
