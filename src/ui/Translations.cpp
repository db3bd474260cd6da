/*
 * Installs Qt's Hungarian texts on the application, trying two folders in turn.
 */
#include "ui/Translations.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace polcaro {

bool installHungarianTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // An installed copy brings its own; a build uses Qt's.
    const QString own =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    // The second load runs only when the first has failed.
    if (!translator->load(QStringLiteral("qtbase_hu"), own) &&
        !translator->load(QStringLiteral("qtbase_hu"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // As a child of app, the unused translator would otherwise stay until app is destroyed.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace polcaro
