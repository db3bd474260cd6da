/*
 * Recognises a packaged copy by its marker file and supplies the Hungarian text pointing to the
 * package manager.
 */
#include "common/PackagedCopy.h"

#include <QDir>
#include <QFileInfo>

namespace polcaro {

bool isPackagedCopy(const QString& programFolder) {
    // Only existence counts: the marker's content is not read, so it may be empty.
    return QFileInfo(QDir(programFolder).filePath(kPackagedMarkerFile)).exists();
}

QString packagedCopyUpdateText() {
    return QStringLiteral(
        "Ezt a példányt a rendszer csomagkezelője telepítette (polcaro Debian csomag), ezért "
        "nem frissíti önmagát. Új változatot a csomag frissítésével kaphat "
        "(apt install ./polcaro_<verzió>.deb, rendszergazdaként) !");
}

}  // namespace polcaro
