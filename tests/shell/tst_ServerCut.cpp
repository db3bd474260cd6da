// The server stopped while the main window is open: the program talks to the test server
// through a relay that the test cuts and restores. Every command of the main window run while
// the server is gone ends (each window it opens can be closed), says only clear Hungarian
// messages and never ends the program; after the server is back the same command works
// without a message. A store in an entity window and a lending made while the server is gone
// are refused with the lost-connection message, nothing is written, and the same store then
// goes through.
#include "ConnectedDataModule.h"
#include "ScriptedDialogs.h"
#include "ServerProxy.h"
#include "TestDatabase.h"
#include "database/DataModule.h"
#include "lending/LendingWindow.h"
#include "lending/LendingWindows.h"
#include "masterdata/AuthorWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/ErrorHandler.h"
#include "shell/MainWindow.h"
#include "shell/ProgramWindows.h"
#include "shell/Startup.h"
#include "ui/ModalWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::shell;

Q_DECLARE_METATYPE(polcaro::shell::MainCommand)

namespace {

const QString kLost = QStringLiteral("Megszakadt a kapcsolat az adatbázis-szerverrel");

// Closes every modal window that opens, as a user would with its "Befejezés" button, and
// notes what it closed. A window that does not close after many tries is hidden and noted.
class ModalCloser : public QObject {
public:
    QStringList closed;
    QStringList stuck;

    ModalCloser() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { closeTopmost(); });
        timer_.start();
    }

private:
    void closeTopmost() {
        QWidget* w = QApplication::activeModalWidget();
        // A window shown modally while its first read failed may not be registered with the
        // platform as the active modal one (offscreen); it is on screen all the same.
        if (!w)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<ui::ModalWindow*>(top) && top->isVisible() && top->isModal())
                    w = top;
        if (!w) return;
        if (w != last_) {
            last_ = w;
            tries_ = 0;
        }
        if (++tries_ > 50) {
            stuck << w->metaObject()->className();
            w->hide();
            if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
            return;
        }
        if (tries_ == 1) closed << w->metaObject()->className();
        if (auto* m = qobject_cast<ui::ModalWindow*>(w))
            m->finish();
        else if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }

    QTimer timer_;
    QPointer<QWidget> last_;
    int tries_ = 0;
};

}  // namespace

class ServerCutTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<test::ServerProxy> proxy_;
    QTemporaryDir folder_;
    std::unique_ptr<test::ScriptedDialogs> dialogs_;
    std::unique_ptr<ErrorHandler> errors_;
    std::unique_ptr<db::TDataModule1> dm_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<ProgramWindows> windows_;
    int ended_ = 0;

    int count(const QString& sql) const {
        QSqlQuery q = db_->admin().exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Every message is one of the program's Hungarian texts: no driver text on its own.
    void checkMessages(const QString& at) const {
        for (const test::Said& s : dialogs_->said()) {
            const bool known = s.text.startsWith(kLost) ||
                               s.text == QStringLiteral("Hiba történt !!!") ||
                               s.text.startsWith(QStringLiteral("Nincs"));
            QVERIFY2(known, qPrintable(at + QStringLiteral(": ") + s.caption + QLatin1Char(' ') +
                                       s.text));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("servercut"));
        proxy_ = std::make_unique<test::ServerProxy>(db_->settings());
        auto& a = db_->admin();
        for (const char* sql : {
                 "INSERT INTO TIP (TIP) VALUES ('regény')", "INSERT INTO KAT (KAT) VALUES ('próza')",
                 "INSERT INTO PENZNEM (PENZNEM) VALUES ('HUF')",
                 "INSERT INTO T_Irsz (IRSZ, TELEP, TELK) VALUES ('7400', 'Kaposvár', '82')",
                 "INSERT INTO Szerzo (NEV) VALUES ('Arany János')",
                 "INSERT INTO Kiado (NEV) VALUES ('Magvető')",
                 "INSERT INTO Nyomda (NEV) VALUES ('Alföldi')",
                 "INSERT INTO Szallito (NEV) VALUES ('Antikvárium')",
                 "INSERT INTO KOSZ (NEV, TAGS_SZAM, TAGS_ERV) VALUES ('Kiss Anna', 'A1', "
                 "'2030.01.01')",
                 "INSERT INTO Konyv (CIM, SZERZO, ISBN, SVE, KVE) VALUES ('Toldi', 'Arany János', "
                 "'963-00-0000-1', 0, 1)",
                 "INSERT INTO Konyv (CIM, SZERZO, ISBN, SVE, KVE) VALUES ('Egri csillagok', "
                 "'Gárdonyi Géza', '963-00-0000-2', 0, 0)",
                 "INSERT INTO Kolcsonzes (KINEK_NEV, KINEK_TAGS_SZAM, KONYV_CIM, KONYV_SZERZO, "
                 "KONYV_ISBN, ELVITEL_DATIDOP, VISSZAH_DATIDOP, SELEJTEZVE, STORNVA) VALUES "
                 "('Kiss Anna', 'A1', 'Toldi', 'Arany János', '963-00-0000-1', "
                 "'2024.05.01 10:00:00', '', 0, 0)",
                 "INSERT INTO tbl_Data (CIMSZO, LEIRAS) VALUES ('kolofon', 'adatok')"})
            a.execDirect(QString::fromUtf8(sql));
    }
    void cleanupTestCase() {
        proxy_.reset();
        db_.reset();
    }
    void init() {
        proxy_->restore();
        dialogs_ = std::make_unique<test::ScriptedDialogs>();
        errors_ = std::make_unique<ErrorHandler>(*dialogs_);
        db::ConnectionSettings through = proxy_->settings();
        through.database = db_->name();
        dm_ = std::make_unique<test::ConnectedDataModule>(*dialogs_, through, folder_.path());
        openWorkingData(*dm_);
        QDir::setCurrent(folder_.path());
        form_ = std::make_unique<TForm1>(*dm_, *dialogs_, *errors_);
        ended_ = 0;
        form_->setEndProgramAction([this] { ++ended_; });
        windows_ = std::make_unique<ProgramWindows>(*dm_, *dialogs_, *form_);
        form_->show();
    }
    void cleanup() {
        proxy_->restore();
        windows_.reset();
        form_.reset();
        dm_.reset();
        QCOMPARE(ended_, 0);
        QVERIFY(dialogs_->allAnswersUsed());
    }

    void everyCommand_data() {
        QTest::addColumn<MainCommand>("command");
        using C = MainCommand;
        // Every command that opens a window.
        const std::pair<const char*, C> commands[] = {
            {"book list", C::BookList},
            {"lending list", C::LendingList},
            {"types", C::Types},
            {"categories", C::Categories},
            {"currencies", C::Currencies},
            {"settlements", C::Settlements},
            {"authors", C::Authors},
            {"publishers", C::Publishers},
            {"printing houses", C::PrintingHouses},
            {"suppliers", C::Suppliers},
            {"persons", C::Persons},
            {"company data", C::CompanyData},
            {"discard", C::Discard},
            {"author browse", C::AuthorBrowse},
            {"publisher browse", C::PublisherBrowse},
            {"printing house browse", C::PrintingHouseBrowse},
            {"supplier browse", C::SupplierBrowse},
            {"person browse", C::PersonBrowse},
            {"book browse", C::BookBrowse},
            {"lending browse", C::LendingBrowse},
            {"lexicon", C::Lexicon},
            {"photo gallery", C::PhotoGallery},
            {"author statistics", C::AuthorStatistics},
            {"person statistics", C::PersonStatistics},
            {"book statistics", C::BookStatistics},
            {"lending statistics", C::LendingStatistics},
            {"discard log", C::DiscardLog},
        };
        for (const auto& [name, command] : commands) QTest::newRow(name) << command;
    }

    // The command run while the server is gone ends, with its windows closed and only clear
    // messages; the program goes on, and once the server is back the command works again.
    void everyCommand() {
        QFETCH(MainCommand, command);
        proxy_->cut();
        {
            ModalCloser closer;
            form_->trigger(command);
            QVERIFY2(closer.stuck.isEmpty(), qPrintable(closer.stuck.join(", ")));
        }
        // A failed read is told after the paint that met it.
        QCoreApplication::processEvents();
        checkMessages(QStringLiteral("while cut"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        proxy_->restore();
        dialogs_->clear();
        {
            ModalCloser closer;
            form_->trigger(command);
            QVERIFY2(!closer.closed.isEmpty(), "no window opened after the server came back");
            QVERIFY2(closer.stuck.isEmpty(), qPrintable(closer.stuck.join(", ")));
        }
        QCOMPARE(dialogs_->said(), QList<test::Said>{});
    }

    // "Tárol" in the new-author window while the server is gone: the lost-connection message,
    // nothing stored, the typing kept; the same store once the server is back.
    void storeInAnEntityWindow() {
        masterdata::MasterDataWindows& md = windows_->masterData();
        bool refused = false, storedAfter = false;
        QString nameKept;
        QTimer::singleShot(0, [&] {
            masterdata::NamedNewWindow& w = md.newAuthor();
            w.show();
            w.form().setText(QStringLiteral("NEV"), QStringLiteral("Petőfi Sándor"));
            proxy_->cut();
            refused = !w.store();
            nameKept = w.form().text(QStringLiteral("NEV"));
            proxy_->restore();
            storedAfter = w.store();
            w.finish();
            md.authors().finish();
        });
        form_->trigger(MainCommand::Authors);
        QVERIFY(refused);
        QCOMPARE(nameKept, QStringLiteral("Petőfi Sándor"));
        QVERIFY(storedAfter);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Szerzo WHERE NEV = 'Petőfi Sándor'")),
                 1);
        QVERIFY(dialogs_->said().size() >= 2);
        QCOMPARE(dialogs_->said().first().caption, QStringLiteral("Hiba történt:"));
        QVERIFY2(dialogs_->said().first().text.startsWith(kLost),
                 qPrintable(dialogs_->said().first().text));
        QCOMPARE(dialogs_->said().last(),
                 (test::Said{"Figyelem:", "Adatok tárolása megtörtént !"}));
        db_->admin().exec(QStringLiteral("DELETE FROM Szerzo WHERE NEV = 'Petőfi Sándor'"));
    }

    // The network drops every packet (the connection stays open, nothing comes back): a
    // store ends after the network timeout with the lost-connection message instead of a
    // window that never answers, and goes through once the network is back.
    void networkDropsEveryPacket() {
        dm_->UniConnection2.setNetworkTimeoutSeconds(2);
        dm_->UniConnection2.connect();
        dm_->openTables();
        db::TableDataset& t = dm_->tbl_Kiado;
        t.needRows();  // the list was shown before the network went quiet
        proxy_->hold();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(t.append());
        t.field(QStringLiteral("NEV")).setString(QStringLiteral("Európa"));
        QVERIFY(!t.post());
        qInfo("the store gave up after %lld ms", timer.elapsed());
        QCOMPARE(dialogs_->said().size(), 1);
        QCOMPARE(dialogs_->said().first().caption, QStringLiteral("Hiba történt:"));
        QVERIFY2(dialogs_->said().first().text.startsWith(kLost),
                 qPrintable(dialogs_->said().first().text));
        proxy_->restore();
        QVERIFY(t.post());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Kiado WHERE NEV = 'Európa'")), 1);
        db_->admin().exec(QStringLiteral("DELETE FROM Kiado WHERE NEV = 'Európa'"));
    }

    // A lending stored while the server is gone: refused with a message, no lending row, the
    // book not marked; the window keeps the input and the same store then lends the book.
    void lendingWhileCut() {
        lending::LendingWindows& lw = windows_->lending();
        bool refused = false, storedAfter = false;
        QString keptTitle;
        QList<test::Said> cutSaid;
        QTimer::singleShot(0, [&] {
            lending::TForm27& w = lw.lendingWindow();
            w.show();
            w.titleSearch()->setText(QStringLiteral("Egri csillagok"));
            w.choose();
            w.borrower()->setEditText(QStringLiteral("Kiss Anna - A1"));
            w.membershipNumber()->setText(QStringLiteral("A1"));
            proxy_->cut();
            refused = !w.store();
            keptTitle = w.chosenTitle()->text();
            cutSaid = dialogs_->said();
            proxy_->restore();
            dialogs_->answerNo();
            storedAfter = w.store();
            w.finish();
            lw.lendingList().finish();
        });
        form_->trigger(MainCommand::LendingList);
        QVERIFY(refused);
        QCOMPARE(keptTitle, QStringLiteral("Egri csillagok"));
        QVERIFY(storedAfter);
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM Kolcsonzes WHERE KONYV_CIM = 'Egri csillagok'")),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = 'Egri csillagok'")), 1);
        // The borrower look-up is the first step to meet the server gone: a failed look-up says
        // "Hiba történt !!!" and goes on as if nothing was found, so the store is refused as a
        // borrower not found, before anything is written.
        QCOMPARE(cutSaid,
                 (QList<test::Said>{
                     {"Figyelem:", "Hiba történt !!!"},
                     {"Figyelem:", "Nem található a kölcsönző személy az adatállományban !"}}));
        db_->admin().exec(
            QStringLiteral("DELETE FROM Kolcsonzes WHERE KONYV_CIM = 'Egri csillagok'"));
        db_->admin().exec(QStringLiteral("UPDATE Konyv SET KVE = 0 WHERE CIM = 'Egri csillagok'"));
    }
};

QTEST_MAIN(ServerCutTest)
#include "tst_ServerCut.moc"
