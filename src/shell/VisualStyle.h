#pragma once
// The visual style "Iceberg Classico": a Qt style sheet shipped beside the program
// (styles/iceberg-classico.qss in the program's installation folder) over the Fusion style.
// When the file is missing the plain Fusion look stays.

#include <QString>

class QApplication;

namespace polcaro::shell {

// Where the program looks for the style sheet.
QString visualStylePath();

// Sets the Fusion style and, when `styleSheetPath` can be read, the style sheet for every
// window. Answers whether the style sheet was applied.
bool applyVisualStyle(QApplication& app, const QString& styleSheetPath);

}  // namespace polcaro::shell
