#pragma once
// The start-up checks of Update, before its window appears.

#include "common/Dialogs.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace polcaro {

// `arguments` are the command-line arguments without the program's name. Update takes exactly
// one, the hand-off file's name, relative to `currentFolder` unless absolute. Returns its
// absolute path, or shows why it cannot run ("Hiba történt:") and returns nullopt: without
// exactly one argument "Ez az alkalmazás önmagában nem futtatható !!!", when the file does not
// exist "Nem található a konfigurációs állomány !!!".
std::optional<QString> handoffFileFromArguments(const QStringList& arguments,
                                                const QString& currentFolder, Dialogs& dialogs);

// The program folder that Update brings up to date: the folder of the hand-off file, which
// Polcaro writes into its own folder and which is Update's current folder. Never the folder of
// Update's resolved executable, so a copy started through a link updates the copy it was
// started in.
QString programFolderOf(const QString& handoffFile);

}  // namespace polcaro
