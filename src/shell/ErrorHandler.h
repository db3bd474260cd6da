#pragma once
// The global error handler: every error that no window catches ends up here, is shown with its
// own text and the program goes on; the command in which it arose has ended.
//
// Two ways lead here. Commands of the main window and the buttons of the shell's windows run
// through ErrorHandler::run(). Everything else (the buttons of any modal window) is caught by
// PolcaroApplication::notify(), which reports to the handler the main window installed. No
// error is swallowed without a message.

#include "common/Dialogs.h"

#include <QApplication>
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

    // The handler that PolcaroApplication reports to; the main window installs its handler
    // when it is created. nullptr uninstalls.
    static void install(ErrorHandler* handler);
    static ErrorHandler* installed();

private:
    Dialogs& dialogs_;
};

// The application object of Polcaro: catches every error that escapes an event handler (a
// button of a modal window, a timer) and passes it to the installed handler, so that the
// event loop, and the modal window in which the error arose, go on.
class PolcaroApplication : public QApplication {
    Q_OBJECT
public:
    PolcaroApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace polcaro::shell
