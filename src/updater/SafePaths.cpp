/*
 * Both checks work on the text alone and never ask the file system; safeEntryParts() splits a path
 * and has isPlainFileName() judge each part it keeps.
 */
#include "updater/SafePaths.h"

namespace polcaro {

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.isNull())
            return false;
    return true;
}

std::optional<QStringList> safeEntryParts(const QString& storedPath) {
    if (storedPath.isEmpty() || storedPath.startsWith(QLatin1Char('/')) ||
        storedPath.startsWith(QLatin1Char('\\')))
        return std::nullopt;
    QString path = storedPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // "./lib\a.so" gives the parts "lib" and "a.so"; "lib/../x" is refused at "..", and "C:/x" at
    // "C:".
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (!isPlainFileName(part)) return std::nullopt;
        parts << part;
    }
    if (parts.isEmpty()) return std::nullopt;
    return parts;
}

}  // namespace polcaro
