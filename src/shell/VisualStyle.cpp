/*
 * Gives the whole application its look: Fusion as the base style, then a style sheet read from
 * disk and laid over it.
 */
#include "shell/VisualStyle.h"

#include "ui/UiResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>

namespace polcaro::shell {

QString visualStylePath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("styles/iceberg-classico.qss"));
}

bool applyVisualStyle(QApplication& app, const QString& styleSheetPath) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    ui::registerUiResources();
    QFile file(styleSheetPath);
    // Fusion and the UI resources set above stay in place when the file cannot be opened.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

}  // namespace polcaro::shell
