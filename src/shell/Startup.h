#pragma once
// The start-up of Polcaro, in its order: the visual style, the splash window, every window and
// the data module created once, then the event loop. The main window's first showing runs the
// login; after it the local `Config`, the 21 table datasets and the drop-down lists of the book
// and lending windows are opened and filled, and the splash goes.

#include "database/InstalledCopy.h"
#include "ui/QtDialogs.h"

#include <QObject>
#include <functional>
#include <memory>

class QApplication;

namespace polcaro::db {
class TDataModule1;
}
namespace polcaro::shell {

class ErrorHandler;
class ProgramWindows;
class TAboutBox;
class TForm1;
class TForm125;
class TForm65;

// After the login: connects to the local store and opens `Config` (it stays open for the
// company data), opens the 21 table datasets and sends every drop-down list to the windows
// that show them (the borrower list only when there are persons). Throws on failure; the
// steps after the failing one do not run.
void openWorkingData(db::TDataModule1& dm);

// The start-up after the login: opens the data (`open`; openWorkingData in the program) under
// the wait cursor. Then, whether or not that succeeded, the splash goes and the normal cursor
// returns; an error is reported by `errors` only after that, so that its box is not hidden
// behind the splash and the user is not left with the wait cursor. The steps after a failing
// one have not run. Answers whether the data is open.
bool openDataAfterLogin(Dialogs& dialogs, ErrorHandler& errors, std::unique_ptr<TForm65>& splash,
                        const std::function<void()>& open);
// The folders of the running copy: the program folder is the folder of the executable, the
// data folder that folder when writable, else the user's configuration folder.
db::CopyFolders programFolders();

// db::prepareCopy for the running copy: the first run's table password and the working seed.
db::CopyPreparation prepareProgramFolders(const db::CopyFolders& folders);

// Writes the login settings into `Config` of the local store in `folder`, as a ticked
// "Megadottak megjegyzése" box does (the password is never stored). Throws on failure.
void rememberLogin(const QString& folder, const QString& server, const QString& port,
                   const QString& database, const QString& user);

class Startup : public QObject {
    Q_OBJECT
public:
    explicit Startup(QApplication& app);
    ~Startup() override;

    // The whole run of the program; the exit code.
    int run();

private:
    void afterFirstShow();

    QApplication& app_;
    QtDialogs dialogs_;
    std::unique_ptr<ErrorHandler> errors_;
    std::unique_ptr<TForm65> splash_;
    std::unique_ptr<db::TDataModule1> dm_;
    std::unique_ptr<TForm1> main_;
    std::unique_ptr<TAboutBox> about_;
    std::unique_ptr<TForm125> login_;
    std::unique_ptr<ProgramWindows> windows_;
};

}  // namespace polcaro::shell
