#include "shell/MainWindow.h"

#include "common/DateText.h"
#include "database/DataModule.h"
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

namespace polcaro::shell {
namespace {

// The client area under the menu bar.
constexpr int kClientWidth = 1053;
constexpr int kClientHeight = 789;
constexpr int kHintPanelWidth = 900;

// The area under the toolbar: the background picture, stretched.
class Background : public QWidget {
public:
    explicit Background(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("background"));
        picture_ = backgroundImage(QSize(kClientWidth, kClientHeight - 60));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), picture_);
    }

private:
    QImage picture_;
};

}  // namespace

QString TForm1::exitQuestion() {
    return QStringLiteral("Biztosan be kívánja fejezni a program használatát ?");
}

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
    updateClock();

    // The long hint of whatever control is under the mouse, in any window of the program.
    auto* relay = new ui::HintRelay(this);
    connect(relay, &ui::HintRelay::longHint, hintPanel_, &QLabel::setText);
}

TForm1::~TForm1() {
    if (ErrorHandler::installed() == &errors_) ErrorHandler::install(nullptr);
}

// --- Menu and toolbar ----------------------------------------------------------------------

QAction* TForm1::addMenuItem(QMenu* menu, const QString& text, const QString& hint,
                             MainCommand command, bool separatorAbove) {
    if (separatorAbove) menu->addSeparator();
    QAction* action = menu->addAction(text);
    action->setStatusTip(hint);
    action->setEnabled(false);
    ui::onCommand(action, &QAction::triggered, this, [this, command] { trigger(command); });
    actions_[command].append(action);
    return action;
}

void TForm1::buildMenu() {
    QMenuBar* bar = menuBar();
    auto addMenu = [&](QMenu* parent, const QString& title, const QString& hint) {
        QMenu* menu = parent ? parent->addMenu(title) : bar->addMenu(title);
        menu->menuAction()->setStatusTip(hint);
        return menu;
    };
    using C = MainCommand;

    QMenu* data = addMenu(nullptr, QStringLiteral("Adatok karbantartása"),
                          QStringLiteral("Adatok karbantartása !"));
    QMenu* master =
        addMenu(data, QStringLiteral("Törzsadatok"), QStringLiteral("Törzsadatok karbantartása !"));
    addMenuItem(master, QStringLiteral("Település adatok"),
                QStringLiteral("Település adatok karbantartása !"), C::Settlements);
    addMenuItem(master, QStringLiteral("Típusok"), QStringLiteral("Típus adatok karbantartása !"),
                C::Types, true);
    addMenuItem(master, QStringLiteral("Kategóriák"),
                QStringLiteral("Kategória adatok karbantartása !"), C::Categories, true);
    addMenuItem(master, QStringLiteral("Pénznemek"),
                QStringLiteral("Pénznem adatok karbantartása !"), C::Currencies, true);
    addMenuItem(master, QStringLiteral("Szerzők"), QStringLiteral("Szerző adatok karbantartása !"),
                C::Authors, true);
    addMenuItem(master, QStringLiteral("Kiadók"), QStringLiteral("Kiadó adatok karbantartása !"),
                C::Publishers, true);
    addMenuItem(master, QStringLiteral("Nyomdák"), QStringLiteral("Nyomda adatok karbantartása !"),
                C::PrintingHouses, true);
    addMenuItem(master, QStringLiteral("Szállítók"),
                QStringLiteral("Szállító adatok karbantartása !"), C::Suppliers, true);
    addMenuItem(master, QStringLiteral("Személyek"),
                QStringLiteral("kölcsönző személyek adatainak karbantartása !"), C::Persons, true);
    addMenuItem(data, QStringLiteral("Cég adatok"),
                QStringLiteral("Kölcsönzésnél nyomtatandó cég adatok karbantartása !"),
                C::CompanyData, true);
    addMenuItem(data, QStringLiteral("Kölcsönzési beállítások"),
                QStringLiteral("Kölcsönzési idő, korlát, felszólítások és címkék beállítása !"),
                C::CirculationSettings, true);
    addMenuItem(data, QStringLiteral("Könyv adatok"),
                QStringLiteral("Könyv adatok karbantartása !"), C::BookList, true);
    addMenuItem(data, QStringLiteral("Könyvek betöltése MARC fájlból"),
                QStringLiteral("Könyvek felvétele MARC (ISO 2709 vagy MARCXML) fájlból !"),
                C::MarcImport);
    addMenuItem(data, QStringLiteral("Könyvek mentése MARC fájlba"),
                QStringLiteral("Könyv adatok mentése MARC (ISO 2709 vagy MARCXML) fájlba !"),
                C::MarcExport);
    addMenuItem(data, QStringLiteral("Könyvek betöltése táblázatból"),
                QStringLiteral("Könyvek betöltése CSV vagy XLSX táblázatból !"), C::SheetImport);
    addMenuItem(data, QStringLiteral("Kölcsönzés adatok"),
                QStringLiteral("Kölcsönzés adatok karbantartása !"), C::LendingList, true);
    addMenuItem(data, QStringLiteral("Selejtezés"), QStringLiteral("Könyvek selejtezése !"),
                C::Discard, true);
    data->addSeparator();
    QMenu* safekeeping = addMenu(data, QStringLiteral("Adatok mentése"),
                                 QStringLiteral("Adatbázis mentése és visszatöltése !"));
    addMenuItem(safekeeping, QStringLiteral("Mentés"),
                QStringLiteral("A teljes adatbázis mentése egy fájlba !"), C::Backup);
    addMenuItem(safekeeping, QStringLiteral("Visszatöltés"),
                QStringLiteral("Adatbázis visszatöltése mentésből !"), C::Restore, true);

    QMenu* browse = addMenu(nullptr, QStringLiteral("Keresés - Áttekintés - Listázás"),
                            QStringLiteral("Adatok keresése, áttekintése, listázása !"));
    addMenuItem(browse, QStringLiteral("Szerzők"), QStringLiteral("Szerző adatok áttekintése !"),
                C::AuthorBrowse);
    addMenuItem(browse, QStringLiteral("Kiadók"), QStringLiteral("Kiadó adatok áttekintése !"),
                C::PublisherBrowse);
    addMenuItem(browse, QStringLiteral("Nyomdák"), QStringLiteral("Nyomda adatok áttekintése !"),
                C::PrintingHouseBrowse);
    addMenuItem(browse, QStringLiteral("Szállítók"),
                QStringLiteral("Szállító adatok áttekintése !"), C::SupplierBrowse);
    addMenuItem(browse, QStringLiteral("Személyek"), QStringLiteral("Személy adatok áttekintése !"),
                C::PersonBrowse);
    addMenuItem(browse, QStringLiteral("Könyvek"), QStringLiteral("Könyv adatok áttekintése !"),
                C::BookBrowse, true);
    addMenuItem(browse, QStringLiteral("Kölcsönzések"),
                QStringLiteral("Kölcsönzés adatok áttekintése !"), C::LendingBrowse, true);
    addMenuItem(browse, QStringLiteral("Lejárt kölcsönzések"),
                QStringLiteral("Lejárt kölcsönzések és felszólító levelek !"), C::OverdueLendings);
    addMenuItem(browse, QStringLiteral("Vonalkódos címkék"),
                QStringLiteral("Könyvek vonalkódos címkéinek nyomtatása !"), C::BookLabels);
    addMenuItem(browse, QStringLiteral("Könyv A - Z"),
                QStringLiteral("Könyv és könyvkereskedelmi kislexikon !"), C::Lexicon, true);

    QMenu* stats =
        addMenu(nullptr, QStringLiteral("Statisztika"), QStringLiteral("Statisztikai adatok !"));
    addMenuItem(stats, QStringLiteral("Szerzők"),
                QStringLiteral("Szerző adatokkal kapcsolatos statisztikai információk !"),
                C::AuthorStatistics);
    addMenuItem(stats, QStringLiteral("Személyek"),
                QStringLiteral("Személy adatokkal kapcsolatos statisztikai információk !"),
                C::PersonStatistics);
    addMenuItem(stats, QStringLiteral("Könyvek"),
                QStringLiteral("Könyv adatokkal kapcsolatos statisztikai információk !"),
                C::BookStatistics);
    addMenuItem(stats, QStringLiteral("Kölcsönzések"),
                QStringLiteral("Kölcsönzés adatokkal kapcsolatos statisztikai információk !"),
                C::LendingStatistics);
    addMenuItem(stats, QStringLiteral("Selejtezési napló"),
                QStringLiteral("Elvégzett selejtezési műveletek adatai !"), C::DiscardLog, true);
    addMenuItem(stats, QStringLiteral("Grafikonok"),
                QStringLiteral("Kölcsönzések, könyvek és beszerzések grafikonjai !"), C::Charts,
                true);

    QMenu* info = addMenu(nullptr, QStringLiteral("Információk"),
                          QStringLiteral("Programmal kapcsolatos információk !"));
    addMenuItem(info, QStringLiteral("Frissítés"), QStringLiteral("Program frissítése !"),
                C::Update);
    addMenuItem(info, QStringLiteral("Névjegy"), QStringLiteral("Program bemutatkozása !"),
                C::About, true);

    QMenu* quit = addMenu(nullptr, QStringLiteral("Kilépés"),
                          QStringLiteral("Program használatának befejezése !"));
    addMenuItem(quit, QStringLiteral("Program vége"),
                QStringLiteral("Program használatának befejezése !"), C::Exit);

    // The menu bar's own titles show their hint too.
    connect(bar, &QMenuBar::hovered, this,
            [this](QAction* action) { hintPanel_->setText(action->statusTip()); });
}

QAction* TForm1::addToolButton(MainCommand command, const QString& caption, const QIcon& icon,
                               const QString& tooltip, const QString& statusText) {
    auto* action = new QAction(this);
    if (icon.isNull()) {
        action->setText(caption);
    } else {
        action->setIcon(icon);
        action->setText(tooltip);
    }
    action->setToolTip(tooltip);
    action->setStatusTip(statusText);
    action->setEnabled(false);
    ui::onCommand(action, &QAction::triggered, this, [this, command] { trigger(command); });
    toolBar_->addAction(action);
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
    actions_[command].append(action);
    return action;
}

void TForm1::addToolSeparators(int count) {
    for (int i = 0; i < count; ++i) toolBar_->addSeparator();
}

void TForm1::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Eszköztár"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(20, 20));
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    using C = MainCommand;
    const QIcon text;  // a caption button

    addToolButton(C::BookList, {}, pictureIcon(Picture::Book),
                  QStringLiteral("Könyv adatok karbantartása"),
                  QStringLiteral("Könyv adatok karbantartása !"));
    addToolSeparators(1);
    addToolButton(C::LendingList, {}, pictureIcon(Picture::Lending),
                  QStringLiteral("Kölcsönzés adatok karbantartása"),
                  QStringLiteral("Kölcsönzés adatok karbantartása !"));
    addToolSeparators(1);
    addToolButton(C::Types, QStringLiteral("T"), text, QStringLiteral("Típus adatok karbantartása"),
                  QStringLiteral("Típus adatok karbantartása !"));
    addToolButton(C::Categories, QStringLiteral("K"), text,
                  QStringLiteral("Kategória adatok karbantartása"),
                  QStringLiteral("Kategória adatok karbantartása !"));
    addToolButton(C::Currencies, QStringLiteral("P"), text,
                  QStringLiteral("Pénznem adatok karbantartása"),
                  QStringLiteral("Pénznem adatok karbantartása !"));
    addToolSeparators(1);
    addToolButton(C::Authors, QStringLiteral("Sz"), text,
                  QStringLiteral("Szerző adatok karbantartása"),
                  QStringLiteral("Szerző adatok karbantartása !"));
    addToolButton(C::Publishers, QStringLiteral("Ka"), text,
                  QStringLiteral("Kiadó adatok karbantartása"),
                  QStringLiteral("Kiadó adatok karbantartása !"));
    addToolButton(C::PrintingHouses, QStringLiteral("Ny"), text,
                  QStringLiteral("Nyomda adatok karbantartása"),
                  QStringLiteral("Nyomda adatok karbantartása !"));
    addToolSeparators(1);
    addToolButton(C::Suppliers, QStringLiteral("Bf"), text,
                  QStringLiteral("Beszerzési forrás adatok karbantartása"),
                  QStringLiteral("Beszerzési forrás (szállítók) adatok karbantartása !"));
    addToolButton(C::Persons, QStringLiteral("Sze"), text,
                  QStringLiteral("Személy adatok karbantartása"),
                  QStringLiteral("Személy (kölcsönzők) adatok karbantartása !"));
    addToolSeparators(4);
    addToolButton(C::BookBrowse, {}, pictureIcon(Picture::BookBrowse),
                  QStringLiteral("Könyv adatok áttekintése"),
                  QStringLiteral("Könyv adatok áttekintése, keresése, listázása !"));
    addToolButton(C::PhotoGallery, {}, pictureIcon(Picture::Photos),
                  QStringLiteral("Könyv fotók áttekintése"),
                  QStringLiteral("Könyv fotók áttekintése, keresése, listázása !"));
    addToolSeparators(1);
    addToolButton(C::LendingBrowse, {}, pictureIcon(Picture::LendingBrowse),
                  QStringLiteral("Kölcsönzés adatok áttekintése"),
                  QStringLiteral("Kölcsönzés adatok áttekintése, keresése, listázása !"));
    addToolSeparators(1);
    addToolButton(C::AuthorBrowse, QStringLiteral("Sz"), text,
                  QStringLiteral("Szerző adatok áttekintése"),
                  QStringLiteral("Szerző adatok áttekintése, keresése, listázása !"));
    addToolButton(C::PublisherBrowse, QStringLiteral("Ka"), text,
                  QStringLiteral("Kiadó adatok áttekintése"),
                  QStringLiteral("Kiadó adatok áttekintése, keresése, listázása !"));
    addToolButton(C::PersonBrowse, QStringLiteral("Sze"), text,
                  QStringLiteral("Személy adatok áttekintése"),
                  QStringLiteral("Személy (kölcsönzők) adatok áttekintése, keresése, listázása !"));
    addToolSeparators(8);
    addToolButton(C::About, {}, pictureIcon(Picture::About), QStringLiteral("Bemutatkozás"),
                  QStringLiteral("Információk a programról !"));
    // The last button sits at the right end.
    auto* spacer = new QWidget(toolBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    addToolButton(C::Exit, {}, pictureIcon(Picture::Exit), QStringLiteral("Befejezés"),
                  QStringLiteral("Program használatának befejezése !"));
}

void TForm1::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    hintPanel_ = new QLabel(bar);
    hintPanel_->setObjectName(QStringLiteral("hintPanel"));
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
    const bool enabled = bool(run);
    commands_[command] = std::move(run);
    for (QAction* action : actions_[command]) action->setEnabled(enabled);
}

bool TForm1::isCommandEnabled(MainCommand command) const {
    const auto it = commands_.find(command);
    return it != commands_.end() && bool(it->second);
}

QList<QAction*> TForm1::commandActions(MainCommand command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? QList<QAction*>{} : it->second;
}

void TForm1::trigger(MainCommand command) {
    errors_.run([this, command] { runCommand(command); });
}

void TForm1::runCommand(MainCommand command) {
    if (const auto guard = guards_.find(command); guard != guards_.end()) {
        if (guard->second.table->recordCount() == 0) {
            dialogs_.attention(guard->second.message);
            return;
        }
    }
    const auto it = commands_.find(command);
    if (it != commands_.end() && it->second) it->second();
}

void TForm1::exitCommand() {
    if (!dialogs_.ask(exitQuestion())) return;
    endProgram();
}

void TForm1::updateCommand() {
    QString error;
    if (!startUpdate(programFolder_, &error)) throw ShellError(error);
    // The hand-off file is written: the program ends even when Update did not start, but the
    // user is told why nothing else happens.
    if (!error.isEmpty()) dialogs_.error(error);
    endProgram();
}

void TForm1::endProgram() {
    if (!finish()) return;
    close();
    endProgramAction_();
}

bool TForm1::finish() {
    if (ending_) return false;
    ending_ = true;
    errors_.run([this] { shutdown(); });
    clock_.stop();
    return true;
}

void TForm1::shutdown() {
    WaitCursor wait(dialogs_);
    dm_.closeConfig();
    dm_.closeTables();
    dm_.UniConnection1.disconnect();
    dm_.UniConnection2.disconnect();
}

// --- Events --------------------------------------------------------------------------------

bool TForm1::event(QEvent* event) {
    // Status texts go to the first panel; QMainWindow would otherwise cover both panels with a
    // temporary message.
    if (event->type() == QEvent::StatusTip) {
        hintPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_ || event->spontaneous()) return;
    shownOnce_ = true;
    centreOnScreen(this);
    QTimer::singleShot(0, this, [this] { Q_EMIT firstShown(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    bool yes = false;
    errors_.run([&] { yes = dialogs_.ask(exitQuestion()); });
    if (!yes) {
        event->ignore();
        return;
    }
    finish();
    event->accept();
    endProgramAction_();
}

}  // namespace polcaro::shell
