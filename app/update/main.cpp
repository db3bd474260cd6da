// Update: started by Polcaro with the hand-off file's name as its one argument; shows the
// updater window until "Befejezés".

#include "ui/QtDialogs.h"
#include "ui/Translations.h"
#include "updater/CommandLine.h"
#include "updater/UpdateWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(polcaro::kUpdaterTitle);
    polcaro::installHungarianTranslations(app);

    polcaro::QtDialogs dialogs;
    const std::optional<QString> handoff = polcaro::handoffFileFromArguments(
        QApplication::arguments().mid(1), QDir::currentPath(), dialogs);
    if (!handoff) return 1;

    polcaro::UpdateWindow window(dialogs, {*handoff, QCoreApplication::applicationDirPath()});
    window.exec();
    return 0;
}
