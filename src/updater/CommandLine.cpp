/*
 * Checks the updater's only argument and derives the program folder from it.
 */
#include "updater/CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace polcaro {

std::optional<QString> handoffFileFromArguments(const QStringList& arguments,
                                                const QString& currentFolder, Dialogs& dialogs) {
    if (arguments.size() != 1 || arguments.first().isEmpty()) {
        dialogs.error(QStringLiteral("Ez az alkalmazás önmagában nem futtatható !!!"));
        return std::nullopt;
    }
    // An absolute argument passes unchanged; "a.cfg" in "/opt/p" becomes "/opt/p/a.cfg".
    const QFileInfo file(QDir(currentFolder).absoluteFilePath(arguments.first()));
    // isFile() also turns down a folder of that name.
    if (!file.isFile()) {
        dialogs.error(QStringLiteral("Nem található a konfigurációs állomány !!!"));
        return std::nullopt;
    }
    return file.absoluteFilePath();
}

QString programFolderOf(const QString& handoffFile) {
    // Works on the path text alone, without resolving links.
    return QFileInfo(handoffFile).absolutePath();
}

}  // namespace polcaro
