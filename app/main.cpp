// Polcaro. Started without arguments it runs the program. The one option gets the copy ready
// as its first run does (table password, working seed), writes the login settings into its
// local store and ends, so that a set-up script can prefill the login window:
//   Polcaro --remember-login <server> <port> <database> <user>
#include "shell/ErrorHandler.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

int rememberLoginOption(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fputs("usage: Polcaro --remember-login <server> <port> <database> <user>\n", stderr);
        return 2;
    }
    try {
        const polcaro::db::CopyFolders folders = polcaro::shell::programFolders();
        const QString said = polcaro::shell::prepareProgramFolders(folders).message();
        if (!said.isEmpty()) std::printf("%s\n", said.toLocal8Bit().constData());
        polcaro::shell::rememberLogin(folders.data, args[2], args[3], args[4], args[5]);
    } catch (...) {
        const QString text = polcaro::shell::errorText(std::current_exception());
        std::fprintf(stderr, "Polcaro: %s\n", text.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--remember-login") == 0)
        return rememberLoginOption(argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Polcaro"));
    polcaro::shell::Startup startup(app);
    return startup.run();
}
