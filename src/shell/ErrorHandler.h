#pragma once
// The global error handler: every error that no window catches ends up here, is shown with its
// own text and the program goes on; the command in which it arose has ended.
//
// Errors never cross Qt's event code (which does not carry exceptions). The commands of the
// main window run through ErrorHandler::run(); every button, menu item and shortcut of the
// other windows is connected through ui::onCommand() (ui/GuardedCommand.h), whose reporter
// install() sets to this handler. No error is swallowed without a message.

#include "common/Dialogs.h"

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace polcaro::shell {

// An error with a text for the user, raised by the shell itself (a port that is not a number).
class ShellError : public std::runtime_error {
public:
    explicit ShellError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The user's text of an error: the text of the program's own error types, what() of any
// other standard exception, a fixed text for anything else.
QString errorText(std::exception_ptr error);

class ErrorHandler {
public:
    explicit ErrorHandler(Dialogs& dialogs) : dialogs_(dialogs) {}

    // Shows the error's own text in an error box ("Hiba történt:").
    void report(std::exception_ptr error);
    // Runs `command`; an error escaping it is reported. Answers false when it failed.
    bool run(const std::function<void()>& command);

    // The handler of the program: window commands connected through ui::onCommand() report
    // to it. The main window installs its handler when it is created; nullptr uninstalls.
    static void install(ErrorHandler* handler);
    static ErrorHandler* installed();

private:
    Dialogs& dialogs_;
};

}  // namespace polcaro::shell
