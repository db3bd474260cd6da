/*
 * Looks for the reason of a failed write in the path itself and its folder, and passes on the
 * system's text when they explain nothing.
 */
#include "common/WriteFailure.h"

#include <QFileInfo>

namespace polcaro {

QString writeFailureReason(const QString& path, const QString& systemText) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (file.isDir()) return QStringLiteral("A megadott név egy mappa neve.");
    if (!folder.exists()) return QStringLiteral("A megadott mappa nem létezik.");
    if (!folder.isDir()) return QStringLiteral("A megadott mappa nem mappa.");
    // A file that does not exist yet has no permissions of its own, so its folder's count.
    if ((file.exists() && !file.isWritable()) || (!file.exists() && !folder.isWritable()))
        return QStringLiteral("Nincs jogosultság a fájl írásához.");
    return QStringLiteral("A fájl nem írható (%1).").arg(systemText);
}

}  // namespace polcaro
