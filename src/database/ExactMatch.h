#pragma once
// The one way the program compares a stored key text with a value exactly: letter case and
// accents count, whatever character set the column has (latin2, latin1 or a database made
// beforehand in utf8mb4), and a NULL matches a NULL (`<=>`). The column's own collation would
// call "abc" and "ABC" equal; BINARY would compare a latin2 column's bytes with the UTF-8 bytes
// of the value; COLLATE latin2_bin fails on a column of another character set.

#include <QString>
#include <QVariant>

namespace polcaro::db {

// True for a value that stands for SQL NULL when bound: a null variant or a null text.
bool isNullValue(const QVariant& value);

// "CONVERT(col USING utf8mb4) COLLATE utf8mb4_bin <=> ?" for the back-quoted `column`; the
// value is appended to `params`.
QString exactMatch(const QString& quotedColumn, const QVariant& value, QVariantList& params);

// The same, led by the plain comparison the column's index can serve ("col = ? AND …"); a null
// value is "col IS NULL". For key look-ups on large tables.
QString indexedExactMatch(const QString& quotedColumn, const QVariant& value, QVariantList& params);

// The column's text in the form the exact comparison uses ("CONVERT(col USING utf8mb4) COLLATE
// utf8mb4_bin"): for comparing two columns exactly, or ordering rows that the column's own
// collation calls equal by their exact text.
QString exactText(const QString& quotedColumn);

// Two columns compared exactly ("exactText(a) = exactText(b)"), as in a join by name.
QString exactColumnMatch(const QString& quotedColumnA, const QString& quotedColumnB);

// `column` compared null-safely with a non-text value ("col <=> ?").
QString sameValue(const QString& quotedColumn, const QVariant& value, QVariantList& params);

}  // namespace polcaro::db
