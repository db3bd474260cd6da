/*
 * Runs the login dialog from its first showing to a connected server with its database and tables
 * in place. Each showing refills the boxes through prepare(), and the login button calls login()
 * inside the error handler. login() checks the input, sets up the shared connection, stores the
 * settings if asked, connects, and then runs the database creation and the seed import. Each step
 * needs the one before it, and a false answer or an exception at any of them leaves the window
 * open for another try.
 */
#include "shell/LoginWindow.h"

#include "database/DataModule.h"
#include "database/DatabaseCreation.h"
#include "database/SeedImport.h"
#include "shell/ErrorHandler.h"
#include "shell/WindowPlacement.h"
#include "ui/EnterMovesFocus.h"
#include "ui/GuardedCommand.h"
#include "ui/QtProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace polcaro::shell {
namespace {

// Shows every character of the password as "*". A style rather than a style sheet hint: a
// widget's own sheet cannot override the password character once the program's visual style
// sheet is set.
class StarPasswordStyle : public QProxyStyle {
public:
    // A proxy style takes ownership of its base style, so a new one is created by name instead of
    // handing over the application's own.
    StarPasswordStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

}  // namespace

// The data module, the dialogs and the error handler are held by reference and must outlive the
// window. The flags leave out the close button.
TForm125::TForm125(db::TDataModule1& dm, Dialogs& dialogs, ErrorHandler& errors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      dm_(dm),
      dialogs_(dialogs),
      errors_(errors) {
    setObjectName(QStringLiteral("TForm125"));
    setWindowTitle(QStringLiteral("Belépés:"));
    setModal(true);

    // `limit` is the greatest number of characters the box accepts. The window owns the box as its
    // parent.
    auto edit = [this](const char* name, int limit) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(limit);
        e->setMinimumWidth(220);
        return e;
    };
    server_ = edit("editServer", 30);
    port_ = edit("editPort", 15);
    database_ = edit("editDatabase", 30);
    user_ = edit("editUser", 30);
    password_ = edit("editPassword", 30);
    // setStyle() does not take ownership, so the style is made a child of the box and is deleted
    // with it.
    auto* stars = new StarPasswordStyle;
    stars->setParent(password_);
    password_->setStyle(stars);
    password_->setEchoMode(QLineEdit::Password);
    remember_ = new QCheckBox(QStringLiteral("Megadottak megjegyzése"), this);
    remember_->setObjectName(QStringLiteral("checkRemember"));
    loginButton_ = new QPushButton(QStringLiteral("Belépés"), this);
    loginButton_->setObjectName(QStringLiteral("buttonLogin"));
    quitButton_ = new QPushButton(QStringLiteral("Befejezés"), this);
    quitButton_->setObjectName(QStringLiteral("buttonQuit"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Szerver"), server_);
    form->addRow(QStringLiteral("Port"), port_);
    form->addRow(QStringLiteral("Adatbázis"), database_);
    form->addRow(QStringLiteral("Felhasználó név"), user_);
    form->addRow(QStringLiteral("Jelszó"), password_);
    form->addRow(QString(), remember_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton_);
    buttons->addWidget(quitButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(server_, port_);
    setTabOrder(port_, database_);
    setTabOrder(database_, user_);
    setTabOrder(user_, password_);
    setTabOrder(password_, remember_);
    setTabOrder(remember_, loginButton_);
    setTabOrder(loginButton_, quitButton_);
    // Enter moves between the boxes; on a button it presses that button.
    ui::EnterMovesFocus::install(this);

    // The inner run() sends a failure of login() to the handler this window was given, whichever
    // one is installed globally. accept() is reached only on a true answer; after a false one or
    // an exception the boxes keep their contents.
    ui::onCommand(loginButton_, &QPushButton::clicked, this, [this] {
        errors_.run([this] {
            if (login()) accept();
        });
    });
    ui::onCommand(quitButton_, &QPushButton::clicked, this, [this] { quit(); });
}

void TForm125::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        centreOnScreen(this);
        // A local store that cannot be read is reported here, and the window still opens for
        // typing by hand.
        errors_.run([this] { prepare(); });
        // The focus starts in the first empty box: the password when the rest is remembered.
        QLineEdit* first = server_;
        // With server and port remembered but no database, for example, the focus goes to the
        // database box.
        for (QLineEdit* box : {server_, port_, database_, user_, password_}) {
            if (box->text().isEmpty()) {
                first = box;
                break;
            }
        }
        first->setFocus();
    }
}

// Refuses the window manager's close request, which would otherwise hide the window without a
// decision.
void TForm125::closeEvent(QCloseEvent* event) {
    event->ignore();
}

// Calls done() directly, because reject() is overridden to do nothing.
void TForm125::quit() {
    done(QDialog::Rejected);
}

// Clears the boxes before reading, so a key without a stored value leaves its box empty instead of
// showing an earlier entry. The password has no key and therefore starts empty each time.
void TForm125::prepare() {
    for (QLineEdit* e : {server_, port_, database_, user_, password_}) e->clear();
    remember_->setChecked(true);
    dm_.openConfig();
    // Closes the store on every way out, exceptions included. The guard is made after
    // openConfig(), so a failed opening is not followed by a close.
    const auto closeConfig = qScopeGuard([this] { dm_.closeConfig(); });
    const std::pair<const QString&, QLineEdit*> boxes[] = {{kConfigServer, server_},
                                                           {kConfigPort, port_},
                                                           {kConfigDatabase, database_},
                                                           {kConfigUser, user_}};
    for (const auto& [key, box] : boxes)
        if (const std::optional<QString> value = dm_.tbl_Config.readValue(key))
            box->setText(*value);
}

// Stops at the first empty box in the order of the form: with port and password both empty, only
// the port is mentioned.
bool TForm125::checkBoxes() {
    // A blank is text: only a box with nothing in it counts as empty.
    const std::pair<QLineEdit*, const char*> checks[] = {
        {server_, "Szerver azonosító nincs megadva !"},
        {port_, "Port azonosító nincs megadva !"},
        {database_, "Adatbázis név nincs megadva !"},
        {user_, "Felhasználó név nincs megadva !"},
        {password_, "Jelszó nincs megadva !"}};
    for (const auto& [box, text] : checks) {
        if (box->text().isEmpty()) {
            dialogs_.attention(QString::fromUtf8(text));
            return false;
        }
    }
    return true;
}

// Writes the four values in turn and stops at the first one refused, so the keys after it keep
// their old values. login() then ends before it tries to connect.
bool TForm125::remember() {
    dm_.openConfig();
    const auto closeConfig = qScopeGuard([this] { dm_.closeConfig(); });
    const std::pair<const QString&, QLineEdit*> values[] = {{kConfigServer, server_},
                                                            {kConfigPort, port_},
                                                            {kConfigDatabase, database_},
                                                            {kConfigUser, user_}};
    for (const auto& [key, box] : values) {
        // A write the user gave up at the lock question ends the command quietly.
        if (!dm_.tbl_Config.writeValue(key, box->text())) return false;
    }
    return true;
}

bool TForm125::login() {
    if (!checkBoxes()) return false;

    bool isNumber = false;
    // The whole text has to be a number: "33x" is refused. The exception leaves before the
    // connection is touched.
    const int port = port_->text().toInt(&isNumber);
    if (!isNumber)
        throw ShellError(QStringLiteral("'%1' nem érvényes egész szám !").arg(port_->text()));

    db::Connection& connection = dm_.UniConnection2;
    // An earlier attempt may have connected and then stopped at a later step, so the old session
    // is ended before the settings change.
    connection.disconnect();
    db::ConnectionSettings settings;
    settings.server = server_->text();
    settings.port = port;
    settings.user = user_->text();
    settings.password = password_->text();
    settings.tls = db::tlsSettings(dm_.settings());
    connection.setSettings(settings);  // no database chosen yet

    // Remembered before the connection is tried, so settings that fail are remembered too.
    if (remember_->isChecked() && !remember()) return false;

    // Only the connecting is inside the try block; errors of the later steps go on to the caller.
    // The wait cursor ends with the block, before a handler opens its message box.
    try {
        WaitCursor wait(dialogs_);
        connection.connect();
    } catch (const db::DbError& e) {
        // A program installed without its MySQL driver cannot reach any server: say so.
        if (e.kind() == db::DbError::Kind::DriverMissing)
            dialogs_.error(e.text());
        else if (e.encryptionRefused)
            // The server answered but the encryption settings refused it: say why.
            dialogs_.attention(QStringLiteral("Nem lehet kapcsolódni a szerverhez !\n\n") +
                               e.text());
        else
            dialogs_.attention(QStringLiteral("Nem lehet kapcsolódni a szerverhez !"));
        return false;
    }

    // The name is filled in only now and passed to the database creation, which comes after a
    // connection that named no database.
    settings.database = database_->text();
    if (!db::DatabaseCreation(dm_, dialogs_).run(settings)) return false;
    // The settlements are the longest wait a new user meets: the import shows its progress.
    QtProgress progress(this);
    // The import runs only after the creation has answered true. A false answer here keeps the
    // window open as well, although the server connection was made.
    if (!db::SeedImport(dm_, dialogs_, db::seedDatabasePath(dm_.folder()), progress).run())
        return false;
    return true;
}

}  // namespace polcaro::shell
