// The main window and the start-up around it: the table guards, commands present but disabled
// until wired, the exit question, the global error handler, the clock and hints, the update
// command, and the opening of the data after the login with the drop-down lists.
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "common/DateText.h"
#include "database/DataModule.h"
#include "shell/ErrorHandler.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "shell/VisualStyle.h"
#include "test_config.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::shell;

Q_DECLARE_METATYPE(polcaro::shell::MainCommand)

class MainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    QTemporaryDir folder_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<ErrorHandler> errors_;
    std::unique_ptr<db::TDataModule1> dm_;
    std::unique_ptr<TForm1> form_;
    int ended_ = 0;

    void addRow(const QString& table) {
        db::TableDataset& t = *dm_->tableDataset(table);
        QVERIFY(t.append());
        t.field(t.keyColumn()).setString(QStringLiteral("valami"));
        QVERIFY(t.post());
    }
    bool anyTableOpen() const {
        for (db::TableDataset* t : dm_->tableDatasets())
            if (t->isOpen()) return true;
        return false;
    }
    // The toolbar's and the menu's item of a command.
    QAction* toolbarAction(MainCommand c) const {
        for (QAction* a : form_->commandActions(c))
            if (form_->toolBar()->actions().contains(a)) return a;
        return nullptr;
    }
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
        db_->emptyTables();
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        errors_ = std::make_unique<ErrorHandler>(*dialogs_);
        Settings settings;
        settings.lockWaitSeconds = 1;
        settings.localStoreTablePassword = QStringLiteral("tesztjel");
        dm_ = std::make_unique<db::TDataModule1>(*dialogs_, settings, folder_.path());
        dm_->UniConnection2.setSettings(db_->settings());
        dm_->UniConnection2.connect();
        dm_->openTables();
        dm_->openConfig();
        QDir::setCurrent(folder_.path());  // the program folder
        form_ = std::make_unique<TForm1>(*dm_, *dialogs_, *errors_);
        ended_ = 0;
        form_->setEndProgramAction([this] { ++ended_; });
    }
    void cleanup() {
        form_.reset();
        dm_.reset();
        QVERIFY(dialogs_->allAnswersUsed());
    }

    void windowFrame() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Polcaro - SQL"));
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        QCOMPARE(form_->width(), 1053);
        QCOMPARE(form_->programFolder(), QDir::currentPath());
        QCOMPARE(ErrorHandler::installed(), errors_.get());
        QVERIFY(!(form_->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // A command is present from the start but disabled until it is wired; wiring enables its
    // menu item and toolbar button together. Update and exit are wired by the window itself.
    void commandsDisabledUntilWired() {
        QCOMPARE(form_->commandActions(MainCommand::Types).size(), 2);
        for (QAction* a : form_->commandActions(MainCommand::Types)) QVERIFY(!a->isEnabled());
        for (QAction* a : form_->commandActions(MainCommand::Lexicon)) QVERIFY(!a->isEnabled());
        int opened = 0;
        form_->setCommand(MainCommand::Types, [&] { ++opened; });
        for (QAction* a : form_->commandActions(MainCommand::Types)) {
            QVERIFY(a->isEnabled());
            a->trigger();
        }
        QCOMPARE(opened, 2);
        QVERIFY(form_->isCommandEnabled(MainCommand::Exit));
        QVERIFY(form_->isCommandEnabled(MainCommand::Update));
        QVERIFY(!form_->isCommandEnabled(MainCommand::About));
        QCOMPARE(toolbarAction(MainCommand::Types)->toolTip(),
                 QStringLiteral("Típus adatok karbantartása"));
        QCOMPARE(toolbarAction(MainCommand::Types)->statusTip(),
                 QStringLiteral("Típus adatok karbantartása !"));
        QCOMPARE(menuAction(MainCommand::Types)->text(), QStringLiteral("Típusok"));
        QVERIFY(dialogs_->said().isEmpty());
    }

    // The guarded commands refuse an empty table with its message and open nothing; other
    // commands open whatever the tables hold.
    void tableGuards_data() {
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
        QVERIFY(!actions.isEmpty());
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
        form_->close();  // no second question
        QCOMPARE(dialogs_->said().size(), 1);
        QCOMPARE(ended_, 1);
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
        bool fail = true;
        int opened = 0;
        form_->setCommand(MainCommand::Authors, [&] {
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
        fail = false;
        a->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(dialogs_->said().size(), 1);
    }

    // An error raised by a button inside a window that a command opened is shown with its own
    // text by the application's handler; the window stays open and the command goes on.
    void errorInsideAnOpenedWindow() {
        QDialog window;
        auto* button = new QPushButton(QStringLiteral("Tárol"), &window);
        connect(button, &QPushButton::clicked, &window,
                [] { throw std::runtime_error("Hibás adat a gombban"); });
        bool stillOpenAfterError = false;
        bool commandWentOn = false;
        form_->setCommand(MainCommand::Lexicon, [&] {
            QTimer::singleShot(0, button, [&] {
                QTest::mouseClick(button, Qt::LeftButton);
                stillOpenAfterError = window.isVisible();
                window.accept();
            });
            window.exec();
            commandWentOn = true;
        });
        form_->trigger(MainCommand::Lexicon);
        QVERIFY(stillOpenAfterError);
        QVERIFY(commandWentOn);
        QCOMPARE(dialogs_->said(), (QList<test::Said>{{"Hiba történt:", "Hibás adat a gombban"}}));
    }

    void clockAndHints() {
        const QString first = form_->clockPanel()->text();
        QVERIFY2(readDateTimeText(first).has_value(), qPrintable(first));
        QTRY_VERIFY_WITH_TIMEOUT(form_->clockPanel()->text() != first, 2500);
        QVERIFY(readDateTimeText(form_->clockPanel()->text()).has_value());

        QAction* gallery = toolbarAction(MainCommand::PhotoGallery);
        QCOMPARE(gallery->toolTip(), QStringLiteral("Könyv fotók áttekintése"));
        gallery->showStatusText(form_->toolBar());
        QCOMPARE(form_->hintPanel()->text(),
                 QStringLiteral("Könyv fotók áttekintése, keresése, listázása !"));
        QCOMPARE(form_->hintPanel()->width(), 900);
    }

    // "Frissítés" writes the hand-off file into the program folder and ends the program without
    // the exit question; that Update itself could not be started is said.
    void updateCommand() {
        QFile::remove(QDir(folder_.path()).filePath(QStringLiteral("update.nfo")));
        menuAction(MainCommand::Update)->trigger();
        QVERIFY(QFile::exists(QDir(folder_.path()).filePath(QStringLiteral("update.nfo"))));
        QCOMPARE(ended_, 1);
        QVERIFY(!anyTableOpen());
        QCOMPARE(dialogs_->said().size(), 1);
        QCOMPARE(dialogs_->said().first().caption, QStringLiteral("Hiba történt:"));
        QVERIFY(dialogs_->questions().isEmpty());
    }

    // After the login: Config and every table open, every list sent in the dataset's order, the
    // borrower list only when there are persons.
    void openingTheData() {
        dm_->closeConfig();
        dm_->closeTables();
        for (const char* tip : {"vers", "regény", "Ábécéskönyv"})
            db_->admin().exec(QStringLiteral("INSERT INTO TIP (TIP) VALUES (?)"),
                              {QString::fromUtf8(tip)});
        QMap<int, QStringList> lists;
        QStringList borrowers;
        int borrowerSends = 0;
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
        QCOMPARE(lists.size(), 12);
        QCOMPARE(lists[db::ListTip], (QStringList{"Ábécéskönyv", "regény", "vers"}));
        QVERIFY(lists[db::ListKat].isEmpty());
        QCOMPARE(borrowerSends, 0);

        dm_->closeConfig();
        dm_->closeTables();
        db_->admin().exec(QStringLiteral("INSERT INTO KOSZ (NEV, TAGS_SZAM) VALUES (?, ?)"),
                          {QStringLiteral("Kiss Anna"), QStringLiteral("K-1")});
        openWorkingData(*dm_);
        QCOMPARE(borrowerSends, 1);
        QCOMPARE(borrowers, QStringList{"Kiss Anna - K-1"});
    }

    // The style sheet is applied when it is there; without it the default look stays.
    void visualStyle() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        QVERIFY(
            !applyVisualStyle(*app, QDir(folder_.path()).filePath(QStringLiteral("nincs.qss"))));
        QVERIFY(app->styleSheet().isEmpty());
        QCOMPARE(app->style()->name(), QStringLiteral("fusion"));
        QVERIFY(applyVisualStyle(*app, QStringLiteral(POLCARO_STYLE_SHEET)));
        QVERIFY(app->styleSheet().contains(QStringLiteral("QMenuBar")));
        app->setStyleSheet(QString());
    }
};

int runMainWindowTests(int argc, char** argv) {
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow.moc"
