#pragma once
// `TForm125`: the login window. It asks for the MySQL server, port, database, user name and
// password, remembers all but the password in the local store's `Config` (when the check box
// is ticked, before the connection is tried), connects, runs the database and table creation
// and the seed import offers, and closes when all of them have gone through. "Befejezés" ends
// the program. The window cannot be closed any other way.

#include "common/Dialogs.h"
#include "database/Connection.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace polcaro::db {
class TDataModule1;
}

namespace polcaro::shell {

class ErrorHandler;

class TForm125 : public QDialog {
    Q_OBJECT
public:
    TForm125(db::TDataModule1& dm, Dialogs& dialogs, ErrorHandler& errors,
             QWidget* parent = nullptr);

    // Showing the window: empties the boxes, ticks the check box and fills server, port,
    // database and user name from `Config`. Runs on every showing, which then puts the focus
    // in the first empty box (the password box when the rest was remembered).
    void prepare();
    // The login command. Answers true when everything went through and the window may close;
    // false when it stopped with its message and the window stays open. Throws for a port
    // that is not a whole number (nothing has been remembered then) and for failures of the
    // local store or of the table creation; the caller's error handler shows them.
    bool login();
    // The quit command: closes the window as rejected; the start-up ends the program.
    void quit();

    QLineEdit* serverEdit() const { return server_; }
    QLineEdit* portEdit() const { return port_; }
    QLineEdit* databaseEdit() const { return database_; }
    QLineEdit* userEdit() const { return user_; }
    QLineEdit* passwordEdit() const { return password_; }
    QCheckBox* rememberBox() const { return remember_; }
    QPushButton* loginButton() const { return loginButton_; }
    QPushButton* quitButton() const { return quitButton_; }

    // Escape and the window manager's close do nothing: only the two buttons end the window.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool checkBoxes();
    bool remember();

    db::TDataModule1& dm_;
    Dialogs& dialogs_;
    ErrorHandler& errors_;
    QLineEdit* server_;
    QLineEdit* port_;
    QLineEdit* database_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* remember_;
    QPushButton* loginButton_;
    QPushButton* quitButton_;
};

// The keys of the remembered login settings in `Config`.
inline const QString kConfigServer = QStringLiteral("SZERVER");
inline const QString kConfigPort = QStringLiteral("PORT");
inline const QString kConfigDatabase = QStringLiteral("ADATBAZIS");
inline const QString kConfigUser = QStringLiteral("FELHASZN");

}  // namespace polcaro::shell
