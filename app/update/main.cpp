// Update: started by Polcaro with the hand-off file's name as its one argument; shows the
// updater window until "Befejezés". With POLCARO_UPDATE_UNATTENDED=1 it runs "Start" and then
// "Befejezés" by itself, writing its messages and log to standard error; the exit status is 0
// when the update was installed.

#include "ui/QtDialogs.h"
#include "ui/Translations.h"
#include "updater/CommandLine.h"
#include "updater/UnattendedDialogs.h"
#include "updater/UpdateWindow.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(polcaro::kUpdaterTitle);
    polcaro::installHungarianTranslations(app);

    const bool unattended = polcaro::updateRunsUnattended();
    std::unique_ptr<polcaro::Dialogs> dialogs;
    if (unattended)
        dialogs = std::make_unique<polcaro::UnattendedDialogs>();
    else
        dialogs = std::make_unique<polcaro::QtDialogs>();
    const std::optional<QString> handoff = polcaro::handoffFileFromArguments(
        QApplication::arguments().mid(1), QDir::currentPath(), *dialogs);
    if (!handoff) return 1;

    polcaro::UpdateWindow window(*dialogs, {*handoff, polcaro::programFolderOf(*handoff)});
    if (!unattended) {
        window.exec();
        return 0;
    }
    window.show();
    window.start();
    const QStringList log = window.logLines();
    for (const QString& line : log) std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    const bool installed = log.contains(QStringLiteral("FRISSÍTÉSI MŰVELET RENDBEN LEZAJLOTT !!!"));
    window.finish();
    return installed ? 0 : 1;
}
