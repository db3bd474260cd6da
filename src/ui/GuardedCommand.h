#pragma once
// Window commands run guarded: an error escaping a button's command is caught here, before it
// could reach Qt's event code (which does not carry exceptions), and reported through the
// reporter that the program installs (the shell's error handler: the error's own text in an
// error box, and the program goes on). Every button, menu item and shortcut of a window
// connects through onCommand().

#include <QObject>

#include <exception>
#include <functional>

namespace polcaro::ui {

using CommandErrorReporter = std::function<void(std::exception_ptr)>;

// Installs the reporter of escaped errors; an empty function uninstalls. Without a reporter an
// escaped error is written as a critical log line, never dropped silently.
void installCommandErrorReporter(CommandErrorReporter reporter);

// Runs `command`; an error escaping it goes to the installed reporter. False when it failed.
bool runCommand(const std::function<void()>& command);

// Connects `signal` of `sender` so that `command` (taking no arguments) runs guarded, for as
// long as `context` lives.
template <typename Sender, typename Signal, typename Command>
QMetaObject::Connection onCommand(Sender* sender, Signal signal, const QObject* context,
                                  Command command) {
    return QObject::connect(sender, signal, context,
                            [command = std::move(command)] { runCommand(command); });
}

}  // namespace polcaro::ui
