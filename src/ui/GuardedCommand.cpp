/*
 * Runs a command inside a catch-all, turning whatever escapes into a false result and one call of
 * a process-wide reporter.
 */
#include "ui/GuardedCommand.h"

#include <QtDebug>

namespace polcaro::ui {
namespace {

// Built on first use, so the reporter can be installed or asked for at any point of start-up.
CommandErrorReporter& reporter() {
    static CommandErrorReporter installed;
    return installed;
}

// An exception_ptr cannot be read directly: rethrowing it here recovers the type, and with it the
// text of a std::exception.
QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

void installCommandErrorReporter(CommandErrorReporter r) {
    reporter() = std::move(r);
}

bool runCommand(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (reporter()) {
            try {
                reporter()(error);
            } catch (...) {
                // A reporter that fails must not let the error cross Qt either.
                qCritical("Command error could not be reported: %s", qPrintable(describe(error)));
            }
        } else {
            qCritical("Command error without a reporter: %s", qPrintable(describe(error)));
        }
        return false;
    }
}

}  // namespace polcaro::ui
