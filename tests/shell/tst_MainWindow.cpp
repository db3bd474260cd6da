// The main window and the start-up around it: the table guards, commands present but disabled
// until wired, the exit question, the global error handler, the clock and hints, the update
// command, and the opening of the data after the login with the drop-down lists.
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "common/DateText.h"
#include "database/DataModule.h"
#include "masterdata/CompanyDataWindow.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/ErrorHandler.h"
#include "shell/MainWindow.h"
#include "shell/ProgramWindows.h"
#include "shell/SplashWindow.h"
#include "shell/Startup.h"
#include "shell/VisualStyle.h"
#include "test_config.h"
#include "ui/GuardedCommand.h"
#include "ui/ModalWindow.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::shell;

// Drives the main window through its actions, buttons and close box against a test database and
// compares what the scripted dialogs recorded with the expected texts. init() gives each test its
// own dialogs, error handler, data module and window, while the database and the program folder
// serve the whole run. kMenu and kToolBar hold the expected layout, and two tests flatten the real
// menu and toolbar into the same text form to compare them. Tests that open a modal window queue
// their clicks on a timer first, because the command returns only after that window has ended.
Q_DECLARE_METATYPE(polcaro::shell::MainCommand)

namespace {

// One line of the menu or the toolbar as the user sees it, and the command it runs.
struct Item {
    // The parts are separated by "|": two for a menu line, three for a toolbar line. The text is
    // UTF-8 and has to be read with QString::fromUtf8(), or the accented letters would not match.
    const char* line;
    // Empty for separators, titles that only open a submenu, and the spacer; the layout tests then
    // skip the command check for that row.
    std::optional<MainCommand> command;
};
using C = MainCommand;

// The menu: titles and hints, two blanks of indent per level, "---" for a separator line.
const Item kMenu[] = {
    {"Adatok karbantartása|Adatok karbantartása !", {}},
    {"  Törzsadatok|Törzsadatok karbantartása !", {}},
    {"    Település adatok|Település adatok karbantartása !", C::Settlements},
    {"    ---", {}},
    {"    Típusok|Típus adatok karbantartása !", C::Types},
    {"    ---", {}},
    {"    Kategóriák|Kategória adatok karbantartása !", C::Categories},
    {"    ---", {}},
    {"    Pénznemek|Pénznem adatok karbantartása !", C::Currencies},
    {"    ---", {}},
    {"    Szerzők|Szerző adatok karbantartása !", C::Authors},
    {"    ---", {}},
    {"    Kiadók|Kiadó adatok karbantartása !", C::Publishers},
    {"    ---", {}},
    {"    Nyomdák|Nyomda adatok karbantartása !", C::PrintingHouses},
    {"    ---", {}},
    {"    Szállítók|Szállító adatok karbantartása !", C::Suppliers},
    {"    ---", {}},
    {"    Személyek|kölcsönző személyek adatainak karbantartása !", C::Persons},
    {"  ---", {}},
    {"  Cég adatok|Kölcsönzésnél nyomtatandó cég adatok karbantartása !", C::CompanyData},
    {"  ---", {}},
    {"  Kölcsönzési beállítások|Kölcsönzési idő, korlát, felszólítások és címkék beállítása !",
     C::CirculationSettings},
    {"  ---", {}},
    {"  Könyv adatok|Könyv adatok karbantartása !", C::BookList},
    {"  Könyvek betöltése MARC fájlból|Könyvek felvétele MARC (ISO 2709 vagy MARCXML) fájlból !",
     C::MarcImport},
    {"  Könyvek mentése MARC fájlba|Könyv adatok mentése MARC (ISO 2709 vagy MARCXML) fájlba !",
     C::MarcExport},
    {"  Könyvek betöltése táblázatból|Könyvek betöltése CSV vagy XLSX táblázatból !",
     C::SheetImport},
    {"  ---", {}},
    {"  Kölcsönzés adatok|Kölcsönzés adatok karbantartása !", C::LendingList},
    {"  ---", {}},
    {"  Selejtezés|Könyvek selejtezése !", C::Discard},
    {"  ---", {}},
    {"  Adatok mentése|Adatbázis mentése és visszatöltése !", {}},
    {"    Mentés|A teljes adatbázis mentése egy fájlba !", C::Backup},
    {"    ---", {}},
    {"    Visszatöltés|Adatbázis visszatöltése mentésből !", C::Restore},
    {"Keresés - Áttekintés - Listázás|Adatok keresése, áttekintése, listázása !", {}},
    {"  Szerzők|Szerző adatok áttekintése !", C::AuthorBrowse},
    {"  Kiadók|Kiadó adatok áttekintése !", C::PublisherBrowse},
    {"  Nyomdák|Nyomda adatok áttekintése !", C::PrintingHouseBrowse},
    {"  Szállítók|Szállító adatok áttekintése !", C::SupplierBrowse},
    {"  Személyek|Személy adatok áttekintése !", C::PersonBrowse},
    {"  ---", {}},
    {"  Könyvek|Könyv adatok áttekintése !", C::BookBrowse},
    {"  ---", {}},
    {"  Kölcsönzések|Kölcsönzés adatok áttekintése !", C::LendingBrowse},
    {"  Lejárt kölcsönzések|Lejárt kölcsönzések és felszólító levelek !", C::OverdueLendings},
    {"  Vonalkódos címkék|Könyvek vonalkódos címkéinek nyomtatása !", C::BookLabels},
    {"  ---", {}},
    {"  Könyv A - Z|Könyv és könyvkereskedelmi kislexikon !", C::Lexicon},
    {"Statisztika|Statisztikai adatok !", {}},
    {"  Szerzők|Szerző adatokkal kapcsolatos statisztikai információk !", C::AuthorStatistics},
    {"  Személyek|Személy adatokkal kapcsolatos statisztikai információk !", C::PersonStatistics},
    {"  Könyvek|Könyv adatokkal kapcsolatos statisztikai információk !", C::BookStatistics},
    {"  Kölcsönzések|Kölcsönzés adatokkal kapcsolatos statisztikai információk !",
     C::LendingStatistics},
    {"  ---", {}},
    {"  Selejtezési napló|Elvégzett selejtezési műveletek adatai !", C::DiscardLog},
    {"  ---", {}},
    {"  Grafikonok|Kölcsönzések, könyvek és beszerzések grafikonjai !", C::Charts},
    {"Információk|Programmal kapcsolatos információk !", {}},
    {"  Frissítés|Program frissítése !", C::Update},
    {"  ---", {}},
    {"  Névjegy|Program bemutatkozása !", C::About},
    {"Kilépés|Program használatának befejezése !", {}},
    {"  Program vége|Program használatának befejezése !", C::Exit},
};

// The toolbar from left to right: caption (or "kép" for a picture), tooltip, status bar text;
// "---" for a separator, "<->" for the spacer that puts the last button at the right end.
const Item kToolBar[] = {
    {"kép|Könyv adatok karbantartása|Könyv adatok karbantartása !", C::BookList},
    {"---", {}},
    {"kép|Kölcsönzés adatok karbantartása|Kölcsönzés adatok karbantartása !", C::LendingList},
    {"---", {}},
    {"T|Típus adatok karbantartása|Típus adatok karbantartása !", C::Types},
    {"K|Kategória adatok karbantartása|Kategória adatok karbantartása !", C::Categories},
    {"P|Pénznem adatok karbantartása|Pénznem adatok karbantartása !", C::Currencies},
    {"---", {}},
    {"Sz|Szerző adatok karbantartása|Szerző adatok karbantartása !", C::Authors},
    {"Ka|Kiadó adatok karbantartása|Kiadó adatok karbantartása !", C::Publishers},
    {"Ny|Nyomda adatok karbantartása|Nyomda adatok karbantartása !", C::PrintingHouses},
    {"---", {}},
    {"Bf|Beszerzési forrás adatok karbantartása|Beszerzési forrás (szállítók) adatok "
     "karbantartása !",
     C::Suppliers},
    {"Sze|Személy adatok karbantartása|Személy (kölcsönzők) adatok karbantartása !", C::Persons},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"kép|Könyv adatok áttekintése|Könyv adatok áttekintése, keresése, listázása !", C::BookBrowse},
    {"kép|Könyv fotók áttekintése|Könyv fotók áttekintése, keresése, listázása !", C::PhotoGallery},
    {"---", {}},
    {"kép|Kölcsönzés adatok áttekintése|Kölcsönzés adatok áttekintése, keresése, listázása !",
     C::LendingBrowse},
    {"---", {}},
    {"Sz|Szerző adatok áttekintése|Szerző adatok áttekintése, keresése, listázása !",
     C::AuthorBrowse},
    {"Ka|Kiadó adatok áttekintése|Kiadó adatok áttekintése, keresése, listázása !",
     C::PublisherBrowse},
    {"Sze|Személy adatok áttekintése|Személy (kölcsönzők) adatok áttekintése, keresése, "
     "listázása !",
     C::PersonBrowse},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"---", {}},
    {"kép|Bemutatkozás|Információk a programról !", C::About},
    {"<->", {}},
    {"kép|Befejezés|Program használatának befejezése !", C::Exit},
};

// Dialogs that also note what held at the moment a message was shown.
class NotingDialogs : public test::ScriptedDialogs {
public:
    // Runs before the message is handed on to ScriptedDialogs, so it sees the state at the moment
    // the user would see the box. It may stay empty, in which case nothing extra happens.
    std::function<void()> onMessage;
    void message(const QString& caption, const QString& text) override {
        if (onMessage) onMessage();
        ScriptedDialogs::message(caption, text);
    }
};

}  // namespace

// The members are declared in the order in which they build on one another. Destruction runs in
// reverse, so the window goes before the data module, and both go before the error handler and the
// dialogs they were constructed with.
class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Shared by all tests of the run, so the local store and any file written here are still
    // present when the next test starts.
    QTemporaryDir folder_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<ErrorHandler> errors_;
    std::unique_ptr<db::TDataModule1> dm_;
    std::unique_ptr<TForm1> form_;
    // A count and not a flag, so that exitQuestion() can tell that a second close does not end the
    // program a second time.
    int ended_ = 0;

    // Adds one row with only the key column filled, which is enough for a guard to find the table
    // not empty. The dataset names its own key column, so the same helper serves "Konyv", "KOSZ",
    // "Kolcsonzes" and "Szerzo". The table must already be open, which init() sees to.
    void addRow(const QString& table) {
        db::TableDataset& t = *dm_->tableDataset(table);
        QVERIFY(t.append());
        t.field(t.keyColumn()).setString(QStringLiteral("valami"));
        QVERIFY(t.post());
    }
    // Looks at the database tables only; the tests check tbl_Config separately because it is
    // opened and closed by calls of its own.
    bool anyTableOpen() const {
        for (db::TableDataset* t : dm_->tableDatasets())
            if (t->isOpen()) return true;
        return false;
    }
    // The toolbar's and the menu's item of a command.
    QAction* toolbarAction(MainCommand c) const {
        // An action belongs to the toolbar if the toolbar lists it. The result is null for a
        // command without a button, such as Lexicon, and callers use it unchecked, so ask only for
        // commands that appear in kToolBar.
        for (QAction* a : form_->commandActions(c))
            if (form_->toolBar()->actions().contains(a)) return a;
        return nullptr;
    }
    // The counterpart of toolbarAction(): the first action of the command that the toolbar does
    // not list. It is null for PhotoGallery, which has a button but no menu item.
    QAction* menuAction(MainCommand c) const {
        for (QAction* a : form_->commandActions(c))
            if (!form_->toolBar()->actions().contains(a)) return a;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("mainwindow"));
    }
    void cleanupTestCase() { db_.reset(); }
    void init() {
        // Comes before the data module opens its tables, so the datasets start out empty and rows
        // from an earlier test cannot satisfy a guard.
        db_->emptyTables();
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        errors_ = std::make_unique<ErrorHandler>(*dialogs_);
        dm_ = std::make_unique<test::ConnectedDataModule>(*dialogs_, *db_, folder_.path());
        dm_->openTables();
        dm_->openConfig();
        // windowFrame() expects the window's program folder to be the current directory, and
        // updateCommand() looks for its file in this same folder.
        QDir::setCurrent(folder_.path());  // the program folder
        form_ = std::make_unique<TForm1>(*dm_, *dialogs_, *errors_);
        ended_ = 0;
        // Stands in for the real end of the program, so a test can go on after the exit and check
        // what was closed.
        form_->setEndProgramAction([this] { ++ended_; });
    }
    void cleanup() {
        // The window was built on the data module, so it has to be gone before the module is. The
        // dialogs stay until the next init(), which lets the check below still ask them whether a
        // scripted answer was left over.
        form_.reset();
        dm_.reset();
        QVERIFY(dialogs_->allAnswersUsed());
    }

    void windowFrame() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Polcaro - SQL"));
        // Equal minimum and maximum sizes mean that the window cannot be resized; the flags
        // checked below match this, with a minimize button but no maximize button.
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QCOMPARE(form_->width(), 1053);
        QCOMPARE(form_->programFolder(), QDir::currentPath());
        // The installed handler has to be the one made for this test, not one left from the test
        // before.
        QCOMPARE(ErrorHandler::installed(), errors_.get());
        QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // A command is present from the start but disabled until it is wired; wiring enables its
    // menu item and toolbar button together. Update and exit are wired by the window itself.
    void commandsDisabledUntilWired() {
        // Two actions: the menu item "Típusok" and the toolbar button "T".
        QCOMPARE(form_->commandActions(MainCommand::Types).size(), 2);
        for (QAction* a : form_->commandActions(MainCommand::Types)) QVERIFY(!a->isEnabled());
        for (QAction* a : form_->commandActions(MainCommand::Lexicon)) QVERIFY(!a->isEnabled());
        int opened = 0;
        form_->setCommand(MainCommand::Types, [&] { ++opened; });
        for (QAction* a : form_->commandActions(MainCommand::Types)) {
            QVERIFY(a->isEnabled());
            // Each of the two actions runs the wired function once, which gives the count of 2
            // below.
            a->trigger();
        }
        QCOMPARE(opened, 2);
        QVERIFY(form_->isCommandEnabled(MainCommand::Exit));
        QVERIFY(form_->isCommandEnabled(MainCommand::Update));
        // Nothing in init() wires About, so it is still disabled, unlike the two commands above.
        QVERIFY(!form_->isCommandEnabled(MainCommand::About));
        QCOMPARE(toolbarAction(MainCommand::Types)->toolTip(),
                 QStringLiteral("Típus adatok karbantartása"));
        QCOMPARE(toolbarAction(MainCommand::Types)->statusTip(),
                 QStringLiteral("Típus adatok karbantartása !"));
        QCOMPARE(menuAction(MainCommand::Types)->text(), QStringLiteral("Típusok"));
        // The tables are empty here and Types was triggered twice, so the silence also shows that
        // this command has no table guard.
        QVERIFY(dialogs_->said().isEmpty());
    }

    // The guarded commands refuse an empty table with its message and open nothing; other
    // commands open whatever the tables hold.
    void tableGuards_data() {
        // "filled" names the table that gets one row before the command runs, or is empty for
        // none. An empty "message" means that the command has to open; any other text means that
        // it has to be refused with exactly that text.
        QTest::addColumn<MainCommand>("command");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("message");
        const QString book = QStringLiteral("Üres a könyv adattábla !");
        QTest::newRow("gallery, no books") << MainCommand::PhotoGallery << "" << book;
        QTest::newRow("discard, no books") << MainCommand::Discard << "" << book;
        QTest::newRow("book statistics, no books") << MainCommand::BookStatistics << "" << book;
        QTest::newRow("author statistics, no authors") << MainCommand::AuthorStatistics << ""
                                                       << "Üres a szerző adattábla !";
        QTest::newRow("person statistics, no persons") << MainCommand::PersonStatistics << ""
                                                       << "Üres a személy adattábla !";
        QTest::newRow("lending statistics, no lendings") << MainCommand::LendingStatistics << ""
                                                         << "Üres a kölcsönzés adattábla !";
        // The browse and list commands have no guard: with no books at all they still open, so
        // their expected message is empty.
        QTest::newRow("book browse, no books") << MainCommand::BookBrowse << ""
                                               << "";
        QTest::newRow("book list, no books") << MainCommand::BookList << ""
                                             << "";
        QTest::newRow("gallery with a book") << MainCommand::PhotoGallery << "Konyv"
                                             << "";
        QTest::newRow("person statistics with a person") << MainCommand::PersonStatistics << "KOSZ"
                                                         << "";
        QTest::newRow("lending statistics with a lending")
            << MainCommand::LendingStatistics << "Kolcsonzes"
            << "";
        // A guard looks at its own table: a row in "Szerzo" does not help a command that needs
        // books.
        QTest::newRow("book statistics with an author only")
            << MainCommand::BookStatistics << "Szerzo" << book;
    }
    void tableGuards() {
        QFETCH(MainCommand, command);
        QFETCH(QString, filled);
        QFETCH(QString, message);
        if (!filled.isEmpty()) addRow(filled);
        int opened = 0;
        form_->setCommand(command, [&] { ++opened; });
        const QList<QAction*> actions = form_->commandActions(command);
        // Without this check a command with no actions would pass for nothing, because the loop
        // would not run and all the counts would be 0.
        QVERIFY(!actions.isEmpty());
        // Every way to the command is tried, so the expected counts follow the number of actions.
        // BookBrowse is in both the menu and the toolbar and must open twice; Discard is only in
        // the menu and must give one message.
        for (QAction* a : actions) a->trigger();
        if (message.isEmpty()) {
            QCOMPARE(opened, int(actions.size()));
            QVERIFY(dialogs_->said().isEmpty());
        } else {
            QCOMPARE(opened, 0);
            QList<test::Said> expected;
            for (int i = 0; i < actions.size(); ++i)
                expected << test::Said{QStringLiteral("Figyelem:"), message};
            QCOMPARE(dialogs_->said(), expected);
        }
    }

    // No keeps everything open and the window usable; Yes closes the data and ends the program,
    // and the question is not asked a second time.
    void exitQuestion_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("yes");
        // Three ways out with two answers each make six rows, so the button, the menu item and the
        // close box must all lead to the same question.
        for (const char* way : {"toolbar", "menu", "close box"}) {
            QTest::addRow("%s, No", way) << QString::fromLatin1(way) << false;
            QTest::addRow("%s, Yes", way) << QString::fromLatin1(way) << true;
        }
    }
    void exitQuestion() {
        QFETCH(QString, way);
        QFETCH(bool, yes);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The answer has to be queued before the exit is triggered, since the question is asked
        // and answered inside that call.
        if (yes)
            dialogs_->answerYes();
        else
            dialogs_->answerNo();
        if (way == QLatin1String("toolbar"))
            toolbarAction(MainCommand::Exit)->trigger();
        else if (way == QLatin1String("menu"))
            menuAction(MainCommand::Exit)->trigger();
        else
            form_->close();
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{
                     {"Figyelem:", "Biztosan be kívánja fejezni a program használatát ?"}}));
        if (!yes) {
            QCOMPARE(ended_, 0);
            QVERIFY(form_->isVisible());
            // One open table would satisfy this check, so the count below also demands 21 open
            // datasets and catches an exit that closed some tables before the answer was No.
            QVERIFY(anyTableOpen());
            QCOMPARE(int(std::count_if(dm_->tableDatasets().begin(), dm_->tableDatasets().end(),
                                       [](db::TableDataset* t) { return t->isOpen(); })),
                     21);
            QVERIFY(dm_->tbl_Config.isOpen());
            QVERIFY(dm_->UniConnection2.isConnected());
            dm_->tbl_Tip.refresh();  // still usable
            return;
        }
        QCOMPARE(ended_, 1);
        QVERIFY(!form_->isVisible());
        QVERIFY(!anyTableOpen());
        QVERIFY(!dm_->tbl_Config.isOpen());
        QVERIFY(!dm_->TdbDatabase1.isConnected());
        QVERIFY(!dm_->UniConnection2.isConnected());
        // Only one answer was scripted and it is used up. The two counts below must stay at 1, so
        // closing a window that has already ended neither asks nor ends again.
        form_->close();  // no second question
        QCOMPARE(dialogs_->said().size(), 1);
        QCOMPARE(ended_, 1);
        // Back at 0, so every wait state begun while the data was being closed has also been
        // ended.
        QCOMPARE(dialogs_->waitDepth(), 0);
    }

    // An error escaping a command shows its own text, whether the command came from the toolbar
    // or the menu; the command has ended and the window goes on.
    void errorsShowTheirOwnText_data() {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("toolbar") << true;
        QTest::newRow("menu") << false;
    }
    void errorsShowTheirOwnText() {
        QFETCH(bool, fromToolbar);
        // Captured by reference, so the same wired command throws on the first trigger and
        // succeeds on the second without being wired again.
        bool fail = true;
        int opened = 0;
        form_->setCommand(MainCommand::Authors, [&] {
            // The error carries a kind, the operation "open" and a text. Only the text may appear
            // in the message, without the operation or a wording of the window's own.
            if (fail)
                throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("open"),
                                  QStringLiteral("Table 'x.Szerzo' doesn't exist"));
            ++opened;
        });
        QAction* a =
            fromToolbar ? toolbarAction(MainCommand::Authors) : menuAction(MainCommand::Authors);
        a->trigger();
        QCOMPARE(dialogs_->said(),
                 (QList<test::Said>{{"Hiba történt:", "Table 'x.Szerzo' doesn't exist"}}));
        // The second trigger shows that the error left the command usable: it runs once and adds
        // no further message.
        fail = false;
        a->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(dialogs_->said().size(), 1);
    }

    // An error raised by a button inside a window that a command opened is shown with its own
    // text by the installed handler; the window stays open and the command goes on.
    void errorInsideAnOpenedWindow() {
        QDialog window;
        auto* button = new QPushButton(QStringLiteral("Tárol"), &window);
        // ui::onCommand() connects the button so that the error is dealt with at the slot. An
        // exception must not travel on through Qt's signal and event code, which does not support
        // it.
        ui::onCommand(button, &QPushButton::clicked, &window,
                      [] { throw std::runtime_error("Hibás adat a gombban"); });
        bool stillOpenAfterError = false;
        bool commandWentOn = false;
        form_->setCommand(MainCommand::Lexicon, [&] {
            // Queued before exec() and run by its event loop. exec() blocks until accept(), so a
            // click written after it would never be reached.
            QTimer::singleShot(0, button, [&] {
                QTest::mouseClick(button, Qt::LeftButton);
                // Read before accept(), which hides the window and would make the answer false in
                // any case.
                stillOpenAfterError = window.isVisible();
                window.accept();
            });
            window.exec();
            commandWentOn = true;
        });
        // Returns only after the window has been closed, so both flags are final when they are
        // checked.
        form_->trigger(MainCommand::Lexicon);
        QVERIFY(stillOpenAfterError);
        QVERIFY(commandWentOn);
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{"Hiba történt:", "Hibás adat a gombban"}}));
    }

    void clockAndHints() {
        const QString first = form_->clockPanel()->text();
        // The text must read back as a date and time. It is also kept as the starting value for
        // the next check, which waits up to 2.5 seconds for the clock to move on.
        QVERIFY2(readDateTimeText(first).has_value(), qPrintable(first));
        QTRY_VERIFY_WITH_TIMEOUT(form_->clockPanel()->text() != first, 2500);
        QVERIFY(readDateTimeText(form_->clockPanel()->text()).has_value());

        QAction* gallery = toolbarAction(MainCommand::PhotoGallery);
        QCOMPARE(gallery->toolTip(), QStringLiteral("Könyv fotók áttekintése"));
        // Sends the same status tip event as pointing at the button would, so the path from the
        // action to the hint panel is tested without moving the mouse.
        gallery->showStatusText(form_->toolBar());
        QCOMPARE(form_->hintPanel()->text(),
                 QStringLiteral("Könyv fotók áttekintése, keresése, listázása !"));
        QCOMPARE(form_->hintPanel()->width(), 900);
    }

    // "Frissítés" writes the hand-off file into the program folder and ends the program without
    // the exit question; that Update itself could not be started is said.
    void updateCommand() {
        // The folder outlives a single test, so a file left there would let the check below pass
        // even if the command wrote nothing.
        QFile::remove(QDir(folder_.path()).filePath(QStringLiteral("update.nfo")));
        menuAction(MainCommand::Update)->trigger();
        QVERIFY(QFile::exists(QDir(folder_.path()).filePath(QStringLiteral("update.nfo"))));
        QCOMPARE(ended_, 1);
        QVERIFY(!anyTableOpen());
        QCOMPARE(dialogs_->said().size(), 1);
        QCOMPARE(dialogs_->said().first().caption, QStringLiteral("Hiba történt:"));
        // The exit ran without a question; no answer was scripted for one either.
        QVERIFY(dialogs_->questions().isEmpty());
    }

    // After the login: Config and every table open, every list sent in the dataset's order, the
    // borrower list only when there are persons.
    void openingTheData() {
        // init() has already opened everything, so it is closed again to start from the state
        // right after a login.
        dm_->closeConfig();
        dm_->closeTables();
        // Inserted in an order that differs from the expected one. The list must come back as
        // "Ábécéskönyv", "regény", "vers", which is the language's order; by byte value the
        // accented "Á" would come last.
        for (const char* tip : {"vers", "regény", "Ábécéskönyv"})
            db_->admin().exec(QStringLiteral("INSERT INTO TIP (TIP) VALUES (?)"),
                              {QString::fromUtf8(tip)});
        QMap<int, QStringList> lists;
        QStringList borrowers;
        int borrowerSends = 0;
        // Connected before openWorkingData(), because the lists are sent during that call and
        // would otherwise be missed.
        connect(dm_.get(), &db::TDataModule1::bookListFilled, this,
                [&](int list, const QStringList& values) { lists[list] = values; });
        connect(dm_.get(), &db::TDataModule1::borrowerListFilled, this,
                [&](const QStringList& entries) {
                    borrowers = entries;
                    ++borrowerSends;
                });
        openWorkingData(*dm_);
        QVERIFY(dm_->tbl_Config.isOpen());
        for (db::TableDataset* t : dm_->tableDatasets())
            QVERIFY2(t->isOpen(), qPrintable(t->objectName()));
        // The map counts distinct lists, and lists without entries are sent too. The size has to
        // be read before the lookups below, since operator[] on a QMap adds a missing key.
        QCOMPARE(lists.size(), 12);
        QCOMPARE(lists[db::ListTip], (QStringList{"Ábécéskönyv", "regény", "vers"}));
        QVERIFY(lists[db::ListKat].isEmpty());
        QCOMPARE(borrowerSends, 0);

        dm_->closeConfig();
        dm_->closeTables();
        // The row goes in through the separate admin connection while the tables are closed, so it
        // is the second opening that has to pick it up. Its entry joins the name and the
        // membership number: "Kiss Anna" and "K-1" become "Kiss Anna - K-1".
        db_->admin().exec(QStringLiteral("INSERT INTO KOSZ (NEV, TAGS_SZAM) VALUES (?, ?)"),
                          {QStringLiteral("Kiss Anna"), QStringLiteral("K-1")});
        openWorkingData(*dm_);
        // The count runs on from the first opening, which sent none, so 1 means exactly one send
        // now.
        QCOMPARE(borrowerSends, 1);
        QCOMPARE(borrowers, QStringList{"Kiss Anna - K-1"});
    }

    // The menu as the user reads it: order, separator lines, texts and hints, and the command
    // behind every item.
    void menuItems() {
        QStringList lines;
        QList<QAction*> shown;
        // Walks depth first, so the items of a submenu follow directly after its title, as in
        // kMenu. "Adatok karbantartása" is at depth 0, "Törzsadatok" at 1 and "Település adatok"
        // at 2, which gives the last one four blanks. It is a std::function because the lambda has
        // to call itself.
        std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& items,
                                                                    int depth) {
            for (QAction* a : items) {
                const QString indent(2 * depth, QLatin1Char(' '));
                // Separators are kept as well, so that shown, lines and kMenu have the same index
                // for the same item.
                shown << a;
                if (a->isSeparator()) {
                    lines << indent + QStringLiteral("---");
                    continue;
                }
                lines << indent + a->text() + QLatin1Char('|') + a->statusTip();
                if (QMenu* sub = a->menu()) walk(sub->actions(), depth + 1);
            }
        };
        walk(form_->menuBar()->actions(), 0);
        QStringList expected;
        for (const Item& item : kMenu) expected << QString::fromUtf8(item.line);
        // Must stay ahead of the loop below: equal lists have equal lengths, so indexing kMenu
        // with a position in shown cannot run past its end.
        QCOMPARE(lines, expected);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (const auto command = kMenu[i].command)
                QVERIFY2(form_->commandActions(*command).contains(shown[i]), kMenu[i].line);
        }
    }

    // The toolbar from left to right: separators, captions or pictures, tooltips, status bar
    // texts, 25 x 25 buttons (captions in bold), the command behind every button.
    void toolBarButtons() {
        QStringList lines;
        const QList<QAction*> actions = form_->toolBar()->actions();
        for (QAction* a : actions) {
            if (a->isSeparator()) {
                lines << QStringLiteral("---");
            } else if (qobject_cast<QWidgetAction*>(a)) {
                // A widget placed in a toolbar is represented by a QWidgetAction, which tells the
                // spacer from an ordinary button.
                lines << QStringLiteral("<->");
            } else {
                // A button with a picture is written as "kép" whatever its text is; a button
                // without one shows its caption. The caption "Sz" occurs twice, so only the
                // tooltip and the status text tell those two apart.
                lines << (a->icon().isNull() ? a->text() : QStringLiteral("kép")) +
                             QLatin1Char('|') + a->toolTip() + QLatin1Char('|') + a->statusTip();
            }
        }
        QStringList expected;
        for (const Item& item : kToolBar) expected << QString::fromUtf8(item.line);
        // As in menuItems(), this comparison makes the index into kToolBar valid for the loop that
        // follows.
        QCOMPARE(lines, expected);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const auto command = kToolBar[i].command;
            if (!command) continue;
            QVERIFY2(form_->commandActions(*command).contains(actions[i]), kToolBar[i].line);
            auto* button =
                qobject_cast<QToolButton*>(form_->toolBar()->widgetForAction(actions[i]));
            QVERIFY(button);
            QCOMPARE(button->size(), QSize(25, 25));
            // Bold exactly when there is no icon: captions are bold and picture buttons are not.
            QCOMPARE(button->font().bold(), actions[i]->icon().isNull());
        }
    }

    // The start-up after the login: an error while opening the data is shown after the splash
    // has gone and the normal cursor is back, and nothing after it runs; without an error the
    // splash goes too.
    void startupAfterLogin_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("error while opening the data") << true;
        QTest::newRow("data opened") << false;
    }
    void startupAfterLogin() {
        QFETCH(bool, fails);
        // The test opens the same local store and database through a second data module, so the
        // one from init() lets go of them first.
        dm_->closeConfig();
        dm_->closeTables();
        NotingDialogs dialogs;
        ErrorHandler errors(dialogs);
        Settings settings;
        // A table password other than the one `Config` was made with: opening it fails.
        settings.localStoreTablePassword =
            fails ? QStringLiteral("masik-jelszo") : QStringLiteral("tesztjel");
        test::ConnectedDataModule dm(dialogs, *db_, folder_.path(), settings);
        int listsSent = 0;
        // Counts every send, where openingTheData() counts distinct lists; here 12 therefore means
        // that no list was sent twice.
        connect(&dm, &db::TDataModule1::bookListFilled, this, [&] { ++listsSent; });
        auto splash = std::make_unique<TForm65>();
        splash->showNow();
        bool splashGoneAtMessage = false;
        // Starts at a value that differs from the expected 0, so the check fails if no message was
        // shown at all.
        int waitAtMessage = -1;
        // The order matters here and cannot be seen after the call has returned, so the splash and
        // the wait depth are noted while the message is being shown.
        dialogs.onMessage = [&] {
            splashGoneAtMessage = !splash;
            waitAtMessage = dialogs.waitDepth();
        };
        int waitWhileOpening = 0;
        // Takes the splash by reference and empties the pointer, which is how the test sees that
        // it has gone. The step passed in runs at wait depth 1, and the result is false if it
        // failed.
        const bool opened = openDataAfterLogin(dialogs, errors, splash, [&] {
            waitWhileOpening = dialogs.waitDepth();
            openWorkingData(dm);
        });
        QCOMPARE(opened, !fails);
        QVERIFY(!splash);
        QCOMPARE(waitWhileOpening, 1);
        QCOMPARE(dialogs.waitDepth(), 0);
        if (fails) {
            QCOMPARE(dialogs.said(),
                     (QList<test::Said>{{"Hiba történt:", "Hibás a(z) Config tábla jelszava !"}}));
            QVERIFY(splashGoneAtMessage);
            QCOMPARE(waitAtMessage, 0);
            // Config is opened before the tables, so its failure leaves the tables closed and no
            // list sent.
            QCOMPARE(listsSent, 0);
            QVERIFY(!dm.tbl_Tip.isOpen());
        } else {
            QVERIFY(dialogs.said().isEmpty());
            QCOMPARE(listsSent, 12);
            QVERIFY(dm.tbl_Tip.isOpen());
        }
    }

    // A button of a real window whose command fails (here: the local store closed under the
    // company data window) has its error shown through the dialogs; the window stays open
    // and its next command works. The application object is a plain QApplication: nothing
    // relies on an error passing through Qt's event code.
    void errorInAWindowsButton() {
        masterdata::MasterDataWindows windows(*dm_, *dialogs_, form_.get());
        form_->setCommand(MainCommand::CompanyData, [&] { windows.showCompanyData(); });
        // Fetched before the command runs, so that the button can be found and the timer tied to
        // the window that the command will show.
        masterdata::TForm66& w = windows.companyData();
        QPushButton* store = nullptr;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Tárol")) store = b;
        QVERIFY(store);
        bool openAfterError = false;
        QList<test::Said> afterError;
        // Runs inside the window's own event loop. The first click fails because Config is closed;
        // after it has been opened again the second click stores the data, and finish() lets the
        // command return.
        QTimer::singleShot(0, &w, [&] {
            w.field(QStringLiteral("CEG_NEV"))->setText(QStringLiteral("Könyvtár"));
            dm_->closeConfig();
            QTest::mouseClick(store, Qt::LeftButton);
            openAfterError = w.isVisible();
            // Copied at this point because the second click adds its own message to the list.
            afterError = dialogs_->said();
            dm_->openConfig();
            QTest::mouseClick(store, Qt::LeftButton);
            w.finish();
        });
        menuAction(MainCommand::CompanyData)->trigger();
        QVERIFY(openAfterError);
        QCOMPARE(afterError,
                 (QList<test::Said>{{"Hiba történt:", "A(z) Config tábla nincs megnyitva !"}}));
        QCOMPARE(dialogs_->said().last(),
                 (test::Said{"Figyelem:", "Adatok tárolása megtörtént !"}));
        // The name was typed before the failed attempt and not entered again, so finding it in
        // Config shows that the error did not clear the window's field.
        QCOMPARE(dm_->tbl_Config.readValue(QStringLiteral("CEG_NEV")),
                 std::optional<QString>(QStringLiteral("Könyvtár")));
    }

    // The program's window set wires every registered entity's two commands: the menu item
    // opens the entity's own list or browse window.
    void entityCommandsOpenTheirWindows_data() {
        QTest::addColumn<MainCommand>("command");
        QTest::addColumn<QString>("window");
        using C = MainCommand;
        const std::pair<C, const char*> rows[] = {
            {C::Authors, "TForm7"},         {C::AuthorBrowse, "TForm34"},
            {C::Publishers, "TForm10"},     {C::PublisherBrowse, "TForm37"},
            {C::PrintingHouses, "TForm13"}, {C::PrintingHouseBrowse, "TForm40"},
            {C::Suppliers, "TForm16"},      {C::SupplierBrowse, "TForm43"},
            {C::Persons, "TForm19"},        {C::PersonBrowse, "TForm46"}};
        for (const auto& [command, window] : rows)
            QTest::newRow(window) << command << QString::fromLatin1(window);
        // Two rows for each entity: 10 rows stand for 5 registered entities. Registering another
        // one without adding its list and browse window above makes this check fail.
        QCOMPARE(masterdata::registeredEntities().size(), std::size(rows) / 2);
    }
    void entityCommandsOpenTheirWindows() {
        QFETCH(MainCommand, command);
        QFETCH(QString, window);
        ProgramWindows windows(*dm_, *dialogs_, *form_);
        QString shown;
        // Queued first because the trigger below blocks while the window is open; finish() is what
        // lets it return. If no modal window is found, shown stays empty and the comparison fails
        // too.
        QTimer::singleShot(0, [&] {
            auto* modal = qobject_cast<ui::ModalWindow*>(QApplication::activeModalWidget());
            QVERIFY(modal);
            shown = modal->objectName();
            modal->finish();
        });
        menuAction(command)->trigger();
        QCOMPARE(shown, window);
        QVERIFY(dialogs_->said().isEmpty());
    }

    // The style sheet is applied when it is there; without it the default look stays.
    void visualStyle() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // A path that does not exist must return false and leave the style sheet empty, with the
        // "fusion" style still in place underneath.
        QVERIFY(
            !applyVisualStyle(*app, QDir(folder_.path()).filePath(QStringLiteral("nincs.qss"))));
        QVERIFY(app->styleSheet().isEmpty());
        QCOMPARE(app->style()->name(), QStringLiteral("fusion"));
        QVERIFY(applyVisualStyle(*app, QStringLiteral(POLCARO_STYLE_SHEET)));
        QVERIFY(app->styleSheet().contains(QStringLiteral("QMenuBar")));
        // The style sheet belongs to the whole application, so it is cleared to give later tests
        // the default look again.
        app->setStyleSheet(QString());
    }
};

// QTest::qExec() does not create an application object, so the caller needs a QApplication before
// calling this. The result is 0 when all tests passed and can serve as an exit code.
int runMainWindowTests(int argc, char** argv) {
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow.moc"
