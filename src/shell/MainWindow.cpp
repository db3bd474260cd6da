/*
 * Builds the fixed-size main window and turns menu and toolbar clicks into guarded command calls.
 * The builders file their actions in actions_ under a command, disabled; setCommand() later stores
 * the function in commands_ and switches those actions on. A click goes to trigger(), which runs
 * runCommand() inside the error handler, and runCommand() looks at the table in guards_ before it
 * calls the stored function. The builders have to run before setCommand(), because an action added
 * afterwards stays disabled. The exit command, the update command and the close box all meet in
 * finish(), where ending_ lets the data be closed only once.
 */
#include "shell/MainWindow.h"

#include "common/DateText.h"
#include "database/DataModule.h"
#include "masterdata/EntityRegistry.h"
#include "shell/ErrorHandler.h"
#include "shell/Pictures.h"
#include "shell/WindowPlacement.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "updater/handoff/StartUpdate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace polcaro::shell {
namespace {

// The client area under the menu bar.
constexpr int kClientWidth = 1053;
constexpr int kClientHeight = 789;
// Leaves 153 of the 1053 pixels, less the status bar's own margins, for the clock panel.
constexpr int kHintPanelWidth = 900;

// The area under the toolbar: the background picture, stretched.
class Background : public QWidget {
public:
    explicit Background(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("background"));
        // Painted once at 1053 × 729 and kept, so a repaint only scales the image and never draws
        // the shelves again. The size need not match the widget exactly.
        picture_ = backgroundImage(QSize(kClientWidth, kClientHeight - 60));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretches to the whole widget without keeping the proportions, so no edge is left
        // unpainted.
        p.drawImage(rect(), picture_);
    }

private:
    QImage picture_;
};

}  // namespace

// One text for both ways of leaving: exitCommand() and closeEvent() ask the same question.
QString TForm1::exitQuestion() {
    return QStringLiteral("Biztosan be kívánja fejezni a program használatát ?");
}

// `dm`, `dialogs` and `errors` are kept as references, and the guards point into `dm`, so all
// three must outlive the window. The window flags name no maximise button, in keeping with the
// fixed size.
TForm1::TForm1(db::TDataModule1& dm, Dialogs& dialogs, ErrorHandler& errors, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      dm_(dm),
      dialogs_(dialogs),
      errors_(errors),
      programFolder_(QDir::currentPath()),
      endProgramAction_([] { QCoreApplication::exit(0); }) {
    ErrorHandler::install(&errors_);
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Polcaro - SQL"));
    setWindowIcon(programIcon());

    // A guard holds the address of a table, not its row count: runCommand() counts at each click,
    // so a table filled later opens its commands without new wiring. Four of the commands share
    // tbl_Konyv. A command with no entry here runs unchecked.
    guards_ = {
        {MainCommand::PhotoGallery, {&dm_.tbl_Konyv, QStringLiteral("Üres a könyv adattábla !")}},
        {MainCommand::Discard, {&dm_.tbl_Konyv, QStringLiteral("Üres a könyv adattábla !")}},
        {MainCommand::BookStatistics, {&dm_.tbl_Konyv, QStringLiteral("Üres a könyv adattábla !")}},
        {MainCommand::MarcExport, {&dm_.tbl_Konyv, QStringLiteral("Üres a könyv adattábla !")}},
        {MainCommand::AuthorStatistics,
         {&dm_.tbl_Szerzo, QStringLiteral("Üres a szerző adattábla !")}},
        {MainCommand::PersonStatistics,
         {&dm_.tbl_Kosz, QStringLiteral("Üres a személy adattábla !")}},
        {MainCommand::LendingStatistics,
         {&dm_.tbl_Kolcsonzes, QStringLiteral("Üres a kölcsönzés adattábla !")}},
    };

    // The order matters further down: setCommand() can only enable actions that exist already, and
    // updateClock() writes to the panel that buildStatusBar() creates. The hover handler made in
    // buildMenu() reads hintPanel_ only when it runs, so it may be connected before the panel
    // exists.
    buildMenu();
    buildToolBar();
    buildStatusBar();
    setCentralWidget(new Background(this));

    setCommand(MainCommand::Exit, [this] { exitCommand(); });
    setCommand(MainCommand::Update, [this] { updateCommand(); });

    // Fixed size; the client area is the part under the menu bar, as on the original platform.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    connect(&clock_, &QTimer::timeout, this, &TForm1::updateClock);
    clock_.start(1000);
    // The first timeout comes a full second after start(), so the panel would be blank until then
    // without this call.
    updateClock();

    // The long hint of whatever control is under the mouse, in any window of the program.
    auto* relay = new ui::HintRelay(this);
    connect(relay, &ui::HintRelay::longHint, hintPanel_, &QLabel::setText);
}

TForm1::~TForm1() {
    // Clears the global handler only if it is still this window's. One installed since then stays
    // in place.
    if (ErrorHandler::installed() == &errors_) ErrorHandler::install(nullptr);
}

// --- Menu and toolbar ----------------------------------------------------------------------

QAction* TForm1::addMenuItem(QMenu* menu, const QString& text, const QString& hint,
                             MainCommand command, bool separatorAbove) {
    if (separatorAbove) menu->addSeparator();
    QAction* action = menu->addAction(text);
    // Reaches the hint panel as a StatusTip event, which event() intercepts.
    action->setStatusTip(hint);
    // Stays disabled until setCommand() supplies a function for the command.
    action->setEnabled(false);
    // The lambda keeps the command, not a function, so setCommand() can replace what the item does
    // at any time without touching the connection.
    ui::onCommand(action, &QAction::triggered, this, [this, command] { trigger(command); });
    actions_[command].append(action);
    return action;
}

namespace {

// One menu item: text, hint (the status bar text) and command; a separator above it or not.
struct MenuItem {
    const char* text;
    const char* hint;
    MainCommand command;
    bool separatorAbove = false;
};

// One toolbar button: the caption (empty for a picture button), the picture, the tooltip and
// the status bar text; the separators standing before it.
struct ToolButton {
    MainCommand command;
    const char* caption;
    // No value means a caption button: buildToolBar() then passes a null icon, and addToolButton()
    // decides by that.
    std::optional<Picture> picture;
    const char* tooltip;
    const char* status;
    int separatorsBefore = 0;
};

// The tables hold accented Hungarian text as plain char literals, so the compiler has to emit them
// as UTF-8.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Ties the registry positions to the enum. Position 1 gives Authors + 2, which is Publishers;
// position 4 gives Authors + 9, which is PersonBrowse. A name inserted between Authors and
// PersonBrowse stops the build here.
static_assert(entityListCommand(1) == MainCommand::Publishers &&
              entityBrowseCommand(4) == MainCommand::PersonBrowse);

}  // namespace

void TForm1::buildMenu() {
    QMenuBar* bar = menuBar();
    // A null parent puts the menu on the menu bar, otherwise it becomes a submenu. The hint is
    // stored on the menu's own action, where the hovered handler at the end of this method finds
    // it for the bar's titles.
    auto addMenu = [&](QMenu* parent, const QString& title, const QString& hint) {
        QMenu* menu = parent ? parent->addMenu(title) : bar->addMenu(title);
        menu->menuAction()->setStatusTip(hint);
        return menu;
    };
    auto addItems = [this](QMenu* menu, std::initializer_list<MenuItem> items) {
        for (const MenuItem& i : items)
            addMenuItem(menu, text(i.text), text(i.hint), i.command, i.separatorAbove);
    };
    // The registered entities' items, each list under a separator, the browse items without.
    const std::vector<masterdata::RegisteredEntity>& entities = masterdata::registeredEntities();
    // The position `e` selects both the texts and the command, so the registration order must
    // agree with the order of the enum names from Authors on. A sixth entity would get Authors +
    // 10 and Authors + 11, values without a name but still distinct keys for the maps.
    auto addEntityItems = [&](QMenu* menu, bool browse) {
        for (size_t e = 0; e < entities.size(); ++e) {
            const masterdata::CommandFace& face =
                browse ? entities[e].browse : entities[e].maintenance;
            addMenuItem(menu, face.menuText, face.menuHint,
                        browse ? entityBrowseCommand(e) : entityListCommand(e), !browse);
        }
    };
    using C = MainCommand;

    QMenu* data = addMenu(nullptr, QStringLiteral("Adatok karbantartása"),
                          QStringLiteral("Adatok karbantartása !"));
    QMenu* master =
        addMenu(data, QStringLiteral("Törzsadatok"), QStringLiteral("Törzsadatok karbantartása !"));
    addItems(master, {{"Település adatok", "Település adatok karbantartása !", C::Settlements},
                      {"Típusok", "Típus adatok karbantartása !", C::Types, true},
                      {"Kategóriák", "Kategória adatok karbantartása !", C::Categories, true},
                      {"Pénznemek", "Pénznem adatok karbantartása !", C::Currencies, true}});
    addEntityItems(master, false);
    addItems(data,
             {{"Cég adatok", "Kölcsönzésnél nyomtatandó cég adatok karbantartása !", C::CompanyData,
               true},
              {"Kölcsönzési beállítások",
               "Kölcsönzési idő, korlát, felszólítások és címkék beállítása !",
               C::CirculationSettings, true},
              {"Könyv adatok", "Könyv adatok karbantartása !", C::BookList, true},
              {"Könyvek betöltése MARC fájlból",
               "Könyvek felvétele MARC (ISO 2709 vagy MARCXML) fájlból !", C::MarcImport},
              {"Könyvek mentése MARC fájlba",
               "Könyv adatok mentése MARC (ISO 2709 vagy MARCXML) fájlba !", C::MarcExport},
              {"Könyvek betöltése táblázatból", "Könyvek betöltése CSV vagy XLSX táblázatból !",
               C::SheetImport},
              {"Kölcsönzés adatok", "Kölcsönzés adatok karbantartása !", C::LendingList, true},
              {"Selejtezés", "Könyvek selejtezése !", C::Discard, true}});
    // Added by hand because addMenu() has no separator flag, unlike the items.
    data->addSeparator();
    QMenu* safekeeping = addMenu(data, QStringLiteral("Adatok mentése"),
                                 QStringLiteral("Adatbázis mentése és visszatöltése !"));
    addItems(safekeeping,
             {{"Mentés", "A teljes adatbázis mentése egy fájlba !", C::Backup},
              {"Visszatöltés", "Adatbázis visszatöltése mentésből !", C::Restore, true}});

    QMenu* browse = addMenu(nullptr, QStringLiteral("Keresés - Áttekintés - Listázás"),
                            QStringLiteral("Adatok keresése, áttekintése, listázása !"));
    // Comes first, so the entities' browse items open the menu and need no line above them.
    addEntityItems(browse, true);
    addItems(
        browse,
        {{"Könyvek", "Könyv adatok áttekintése !", C::BookBrowse, true},
         {"Kölcsönzések", "Kölcsönzés adatok áttekintése !", C::LendingBrowse, true},
         {"Lejárt kölcsönzések", "Lejárt kölcsönzések és felszólító levelek !", C::OverdueLendings},
         {"Vonalkódos címkék", "Könyvek vonalkódos címkéinek nyomtatása !", C::BookLabels},
         {"Könyv A - Z", "Könyv és könyvkereskedelmi kislexikon !", C::Lexicon, true}});

    QMenu* stats =
        addMenu(nullptr, QStringLiteral("Statisztika"), QStringLiteral("Statisztikai adatok !"));
    addItems(
        stats,
        {{"Szerzők", "Szerző adatokkal kapcsolatos statisztikai információk !",
          C::AuthorStatistics},
         {"Személyek", "Személy adatokkal kapcsolatos statisztikai információk !",
          C::PersonStatistics},
         {"Könyvek", "Könyv adatokkal kapcsolatos statisztikai információk !", C::BookStatistics},
         {"Kölcsönzések", "Kölcsönzés adatokkal kapcsolatos statisztikai információk !",
          C::LendingStatistics},
         {"Selejtezési napló", "Elvégzett selejtezési műveletek adatai !", C::DiscardLog, true},
         {"Grafikonok", "Kölcsönzések, könyvek és beszerzések grafikonjai !", C::Charts, true}});

    QMenu* info = addMenu(nullptr, QStringLiteral("Információk"),
                          QStringLiteral("Programmal kapcsolatos információk !"));
    addItems(info, {{"Frissítés", "Program frissítése !", C::Update},
                    {"Névjegy", "Program bemutatkozása !", C::About, true}});

    QMenu* quit = addMenu(nullptr, QStringLiteral("Kilépés"),
                          QStringLiteral("Program használatának befejezése !"));
    addItems(quit, {{"Program vége", "Program használatának befejezése !", C::Exit}});

    // The menu bar's own titles show their hint too.
    connect(bar, &QMenuBar::hovered, this,
            [this](QAction* action) { hintPanel_->setText(action->statusTip()); });
}

// A null `icon` selects a caption button: Types arrives with "T" and no picture and shows a bold
// T, while BookList arrives with a picture and an empty caption.
QAction* TForm1::addToolButton(MainCommand command, const QString& caption, const QIcon& icon,
                               const QString& tooltip, const QString& statusText) {
    auto* action = new QAction(this);
    if (icon.isNull()) {
        action->setText(caption);
    } else {
        action->setIcon(icon);
        // The button shows only its icon, but the action still needs a readable text, and the
        // caption of a picture button is empty.
        action->setText(tooltip);
    }
    action->setToolTip(tooltip);
    action->setStatusTip(statusText);
    action->setEnabled(false);
    ui::onCommand(action, &QAction::triggered, this, [this, command] { trigger(command); });
    toolBar_->addAction(action);
    // The toolbar creates the QToolButton inside addAction(), so the size, style and font can be
    // set only after that call.
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action))) {
        button->setFixedSize(25, 25);
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setObjectName(QStringLiteral("toolButton"));
        if (icon.isNull()) {
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
        }
    }
    // Filed beside the menu item of the same command, so setCommand() enables both together.
    actions_[command].append(action);
    return action;
}

// Several in a row make a wider gap, as with the eight before About; a count of zero adds nothing.
void TForm1::addToolSeparators(int count) {
    for (int i = 0; i < count; ++i) toolBar_->addSeparator();
}

void TForm1::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Eszköztár"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(20, 20));
    // Without this a right click would open QMainWindow's own menu, from which the toolbar can be
    // hidden.
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    auto addButtons = [this](std::initializer_list<ToolButton> buttons) {
        for (const ToolButton& b : buttons) {
            addToolSeparators(b.separatorsBefore);
            // Separators have been added just above, so they stand before the button. A missing
            // picture becomes a null QIcon, which makes addToolButton() use the caption.
            addToolButton(b.command, text(b.caption), b.picture ? pictureIcon(*b.picture) : QIcon(),
                          text(b.tooltip), text(b.status));
        }
    };
    // The registered entities' caption buttons, of those that have one.
    const std::vector<masterdata::RegisteredEntity>& entities = masterdata::registeredEntities();
    auto addEntityButtons = [&](bool browse) {
        for (size_t e = 0; e < entities.size(); ++e) {
            const masterdata::CommandFace& face =
                browse ? entities[e].browse : entities[e].maintenance;
            // An entity without a caption is reached from the menu only. Its separator is skipped
            // along with the button.
            if (face.buttonCaption.isEmpty()) continue;
            if (face.separatorBeforeButton) addToolSeparators(1);
            addToolButton(browse ? entityBrowseCommand(e) : entityListCommand(e),
                          face.buttonCaption, QIcon(), face.buttonTooltip, face.buttonStatus);
        }
    };
    using C = MainCommand;
    using P = Picture;

    addButtons(
        {{C::BookList, "", P::Book, "Könyv adatok karbantartása", "Könyv adatok karbantartása !"},
         {C::LendingList, "", P::Lending, "Kölcsönzés adatok karbantartása",
          "Kölcsönzés adatok karbantartása !", 1},
         {C::Types, "T", {}, "Típus adatok karbantartása", "Típus adatok karbantartása !", 1},
         {C::Categories,
          "K",
          {},
          "Kategória adatok karbantartása",
          "Kategória adatok karbantartása !"},
         {C::Currencies,
          "P",
          {},
          "Pénznem adatok karbantartása",
          "Pénznem adatok karbantartása !"}});
    addToolSeparators(1);
    addEntityButtons(false);
    addButtons({{C::BookBrowse, "", P::BookBrowse, "Könyv adatok áttekintése",
                 "Könyv adatok áttekintése, keresése, listázása !", 4},
                {C::PhotoGallery, "", P::Photos, "Könyv fotók áttekintése",
                 "Könyv fotók áttekintése, keresése, listázása !"},
                {C::LendingBrowse, "", P::LendingBrowse, "Kölcsönzés adatok áttekintése",
                 "Kölcsönzés adatok áttekintése, keresése, listázása !", 1}});
    addToolSeparators(1);
    addEntityButtons(true);
    addButtons({{C::About, "", P::About, "Bemutatkozás", "Információk a programról !", 8}});
    // The last button sits at the right end.
    auto* spacer = new QWidget(toolBar_);
    // The expanding policy makes the spacer take all the width left over, which pushes the button
    // added after it to the right edge.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    addButtons({{C::Exit, "", P::Exit, "Befejezés", "Program használatának befejezése !"}});
}

void TForm1::buildStatusBar() {
    QStatusBar* bar = statusBar();
    // A grip would offer resizing that the fixed window size rules out.
    bar->setSizeGripEnabled(false);
    hintPanel_ = new QLabel(bar);
    hintPanel_->setObjectName(QStringLiteral("hintPanel"));
    // A fixed width keeps a long hint from pushing the clock aside.
    hintPanel_->setFixedWidth(kHintPanelWidth);
    hintPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    clockPanel_ = new QLabel(bar);
    clockPanel_->setObjectName(QStringLiteral("clockPanel"));
    clockPanel_->setAlignment(Qt::AlignCenter);
    clockPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(hintPanel_);
    // The clock panel takes the rest of the width, so the whole date-time text fits.
    bar->addWidget(clockPanel_, 1);
}

void TForm1::updateClock() {
    clockPanel_->setText(dateTimeText(QDateTime::currentDateTime()));
}

// --- Commands ------------------------------------------------------------------------------

void TForm1::setCommand(MainCommand command, std::function<void()> run) {
    // Has to be read before the move below, since a moved-from std::function has no specified
    // content. An empty `run` therefore unwires the command and disables its actions.
    const bool enabled = bool(run);
    commands_[command] = std::move(run);
    for (QAction* action : actions_[command]) action->setEnabled(enabled);
}

// Tells whether a function is wired, not whether the guard would let it run: an enabled command
// can still end in the empty-table message.
bool TForm1::isCommandEnabled(MainCommand command) const {
    const auto it = commands_.find(command);
    return it != commands_.end() && bool(it->second);
}

QList<QAction*> TForm1::commandActions(MainCommand command) const {
    const auto it = actions_.find(command);
    // Uses find() because operator[] would insert an entry, which a const method cannot do.
    return it == actions_.end() ? QList<QAction*>{} : it->second;
}

void TForm1::trigger(MainCommand command) {
    // Exceptions from the guard or the command, such as the ShellError of updateCommand(), surface
    // inside run() and not in Qt's event dispatch.
    errors_.run([this, command] { runCommand(command); });
}

void TForm1::runCommand(MainCommand command) {
    if (const auto guard = guards_.find(command); guard != guards_.end()) {
        // The guard comes before the lookup of the function, so a command triggered from code over
        // an empty table shows the message even if nothing is wired to it.
        if (guard->second.table->recordCount() == 0) {
            dialogs_.attention(guard->second.message);
            return;
        }
    }
    const auto it = commands_.find(command);
    // A command never wired, or wired with an empty function, does nothing here.
    if (it != commands_.end() && it->second) it->second();
}

void TForm1::exitCommand() {
    if (!dialogs_.ask(exitQuestion())) return;
    endProgram();
}

void TForm1::updateCommand() {
    QString error;
    // A false result means the update was not handed over: the exception leaves through trigger()
    // and the program goes on running.
    if (!startUpdate(programFolder_, &error)) throw ShellError(error);
    // The hand-off file is written: the program ends even when Update did not start, but the
    // user is told why nothing else happens.
    if (!error.isEmpty()) dialogs_.error(error);
    endProgram();
}

void TForm1::endProgram() {
    // Must precede close(): finish() sets ending_, and closeEvent() then accepts without asking a
    // second time. A repeated call stops here, so the end action is not run again from this path.
    if (!finish()) return;
    close();
    endProgramAction_();
}

bool TForm1::finish() {
    if (ending_) return false;
    // Set before the data is closed, so a second request that arrives during shutdown() gets false
    // instead of closing everything twice.
    ending_ = true;
    // Runs under the error handler, so a failure while closing is reported there. ending_ stays
    // set, and shutdown() is not tried again.
    errors_.run([this] { shutdown(); });
    clock_.stop();
    return true;
}

void TForm1::shutdown() {
    // Lives until the end of the method, so the wait cursor covers the disconnects too.
    WaitCursor wait(dialogs_);
    dm_.closeConfig();
    dm_.closeTables();
    // The connections go last, after the tables that work through them are closed.
    dm_.UniConnection1.disconnect();
    dm_.UniConnection2.disconnect();
}

// --- Events --------------------------------------------------------------------------------

bool TForm1::event(QEvent* event) {
    // Status texts go to the first panel; QMainWindow would otherwise cover both panels with a
    // temporary message.
    if (event->type() == QEvent::StatusTip) {
        // The type check above makes the cast valid. Qt sends an empty tip when the mouse leaves
        // an item, and that clears the panel.
        hintPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Neither these nor a later hide and show may centre the window again or repeat the
    // start-up.
    if (shownOnce_ || event->spontaneous()) return;
    shownOnce_ = true;
    centreOnScreen(this);
    // The zero timer puts the signal off until control is back in the event loop, so slow or modal
    // start-up work does not run inside the show event. With `this` as context, the call is
    // dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { Q_EMIT firstShown(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Reached through the close() in endProgram(), when the question has been settled and the data
    // closed.
    if (ending_) {
        event->accept();
        return;
    }
    // Starts as false, so an error while asking counts as No and the window stays open.
    bool yes = false;
    errors_.run([&] { yes = dialogs_.ask(exitQuestion()); });
    if (!yes) {
        event->ignore();
        return;
    }
    finish();
    event->accept();
    // endProgram() is not used here because it would call close() again from within the close
    // event.
    endProgramAction_();
}

}  // namespace polcaro::shell
