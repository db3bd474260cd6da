#pragma once
// A copy installed by the system's package manager (the Debian package): its program folder
// holds the marker file `polcaro.packaged`, which only the package installs. Such a copy's
// program files belong to the package manager, so
// - every user's files (polcaro.ini, the local store, the working seed) live in that user's
//   configuration folder, root's included, even where the user could write the program folder;
// - the copy never updates itself: "Frissítés" says so, and Update installs nothing there.

#include <QString>

namespace polcaro {

inline const QString kPackagedMarkerFile = QStringLiteral("polcaro.packaged");

// True when `programFolder` holds the package's marker.
bool isPackagedCopy(const QString& programFolder);

// Why a packaged copy is not updated from the program, and how it is.
QString packagedCopyUpdateText();

}  // namespace polcaro
