#pragma once
// Qt's own Hungarian texts for the standard buttons and dialogs ("Igen", "Nem", "Mégse").

#include <QCoreApplication>

namespace polcaro {

// Loads Qt's "qtbase_hu" translation from the "translations" folder beside the executable, or
// else from Qt's translations folder, and installs it on `app`
// (the translator lives as a child of `app`). Returns false, installing nothing, when the file
// is missing; the program then runs with Qt's English button texts.
bool installHungarianTranslations(QCoreApplication& app);

}  // namespace polcaro
