/*
 * Turns a caught exception of any type into a text and shows it, both for commands passed to run()
 * and for window commands that reach the installed handler through the reporter.
 */
#include "shell/ErrorHandler.h"

#include "common/Settings.h"
#include "database/DbError.h"
#include "ui/GuardedCommand.h"

namespace polcaro::shell {
namespace {

ErrorHandler* installedHandler = nullptr;

}  // namespace

// Rethrows the error to recover its type, so `error` must not be null. The program's own types are
// caught before std::exception, which would otherwise take a ShellError and answer with what().
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        return e.text();
    } catch (const SettingsError& e) {
        return e.text();
    } catch (const ShellError& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Ismeretlen hiba történt !");
    }
}

void ErrorHandler::report(std::exception_ptr error) {
    dialogs_.error(errorText(error));
}

bool ErrorHandler::run(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (...) {
        report(std::current_exception());
        return false;
    }
}

// The reporter keeps the bare pointer, so uninstall the handler before it is destroyed.
void ErrorHandler::install(ErrorHandler* handler) {
    installedHandler = handler;
    // Window commands connected through ui::onCommand() report here too.
    if (handler)
        ui::installCommandErrorReporter([handler](std::exception_ptr e) { handler->report(e); });
    else
        ui::installCommandErrorReporter({});
}

ErrorHandler* ErrorHandler::installed() {
    return installedHandler;
}

}  // namespace polcaro::shell
