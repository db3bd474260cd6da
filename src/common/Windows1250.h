#pragma once
// The 8-bit Central European code page of Windows (Windows-1250), in which a Hungarian Windows
// writes text files: the discard export and the grids' text exports. Qt's own converters do not
// offer it on every platform, so the table is here.

#include <QByteArray>
#include <QString>

namespace polcaro {

// `text` in Windows-1250; a character the code page has no byte for becomes "?".
QByteArray toWindows1250(const QString& text);

}  // namespace polcaro
