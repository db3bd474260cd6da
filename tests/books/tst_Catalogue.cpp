// The remote catalogue lookup of both book windows against a catalogue database `konyv` with
// its `FUL` table, made by the test on the test server: what is taken over and what stays, the
// description box's layout, the trimmed title, a repeated lookup, nothing found, an
// unreachable server, and what "Tárol" then writes.
#include "BookFixture.h"
#include "common/Images.h"
#include "ui/PhotoBox.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

namespace {
const QString kFound = QStringLiteral("Adatok átvéve a távoli adatbázisból !");
// The two blanks before the exclamation mark belong to the text: the tests compare it character
// for character.
const QString kNotFound = QStringLiteral("Nem található cím alapján a könyv az adatbázisban  !");
const QString kQuestion = QStringLiteral(
    "Biztosan keressük a könyvet a távoli adatbázisban (hosszabb időt is igénybe vehet) ?");
}  // namespace

// The tests share one catalogue table, filled once in initTestCase and read by the lookups. A test
// opens a book window, queues the answer to the coming question and calls lookUpCatalogue(), then
// compares the form, the dialogs and the connection state. Two tests also call store() and read
// the book rows back from the database.
class CatalogueTest : public QObject {
    Q_OBJECT
    BookFixture f;

    // The catalogue lives on the same server as the test database, so host, user and password are
    // copied from there. Port 0 means the server's own port; any other value replaces it, which is
    // how port 1 yields a server that cannot be reached.
    Settings catalogueSettings(int port = 0) const {
        const db::ConnectionSettings server = test::TestDatabase::serverSettings();
        Settings s;
        s.catalogueHost = server.server;
        s.cataloguePort = port ? port : server.port;
        s.catalogueUser = server.user;
        s.cataloguePassword = server.password;
        return s;
    }

    // `values` must hold eleven entries in the order of the column list. The table is named
    // together with its database, so the insert does not depend on which database the connection
    // has selected.
    void addEntry(const QVariantList& values) {
        f.exec(
            "INSERT INTO konyv.FUL (AZ, CIM, KSZO, SZERZO, ISMERTETO, LEIRAS, ELOSZO, IDEZET, "
            "UTOSZO, TARTALOM, FOTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    }

    // The window with a title, keywords, an author, a description and a photo typed already.
    void prepare(BookEntryWindow& w, const QString& title) {
        w.show();
        BookForm& form = w.form();
        // Where the title box is read-only, `title` is ignored and the window keeps the title it
        // already shows.
        if (!form.lineEdit("CIM")->isReadOnly()) form.setText("CIM", title);
        form.setText("KSZO", "saját kulcsszó");
        form.setText("SZERZO", "Saját Szerző");
        form.description()->setPlainText("saját leírás");
        // The picture measures 5 by 5 while the catalogue's cover measures 40 by 60, so the size
        // alone tells which of the two is in the box.
        form.photoBox()->setPicture(QImage(5, 5, QImage::Format_RGB32));
    }

private Q_SLOTS:
    void initTestCase() {
        f.createDatabase(QStringLiteral("books_catalogue"));
        f.exec("CREATE DATABASE IF NOT EXISTS konyv");
        // A run that broke off before cleanupTestCase may have left the table behind; without the
        // drop, CREATE TABLE would fail on it.
        f.exec("DROP TABLE IF EXISTS konyv.FUL");
        f.exec(
            "CREATE TABLE konyv.FUL (AZ INTEGER, CIM VARCHAR(300), KSZO VARCHAR(500), "
            "SZERZO VARCHAR(150), ISMERTETO TEXT, LEIRAS TEXT, ELOSZO TEXT, IDEZET TEXT, "
            "UTOSZO TEXT, TARTALOM TEXT, FOTO LONGBLOB) CHARACTER SET utf8mb4");
        QImage cover(40, 60, QImage::Format_RGB32);
        cover.fill(Qt::red);
        // Every column is filled, and LEIRAS holds a CR LF pair so that the test sees how a line
        // break inside a catalogue text arrives in the description box.
        addEntry({1, "Egri csillagok", "vár, ostrom", "Gárdonyi Géza", "Ismertető szöveg",
                  "Első sor\r\nMásodik sor", "Előszó szöveg", "Idézet szöveg", "Utószó szöveg",
                  "Tartalom szöveg", bmpBytes(cover)});
        // LEIRAS is the one text with content here. The photo is a null value typed as a byte
        // array, so this entry offers neither keywords, author nor picture to take over.
        addEntry({2, "A Pál utcai fiúk", "", "", "", "Csak leírás", "", "", "", "",
                  QVariant(QMetaType(QMetaType::QByteArray))});
    }
    void init() { f.start(catalogueSettings()); }
    // The windows are reached through the fixture, so they are hidden before it stops. stop()
    // reports an answer that was queued but never asked for, which makes a question that failed to
    // appear an error of the test.
    void cleanup() {
        f.windows->newBook().hide();
        f.windows->modifyBook().hide();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() {
        // konyv stands beside the fixture's own database, so dropDatabase() does not cover it. It
        // goes first, while the fixture can still run statements.
        f.exec("DROP DATABASE IF EXISTS konyv");
        f.dropDatabase();
    }

    // All six texts under their headings, keywords, author and photo; the title is searched
    // without its blanks; the size displays stay; the connection is closed again.
    void foundWithEverything() {
        TForm24& w = f.windows->newBook();
        // The catalogue holds this title without blanks, so finding it proves that the lookup
        // trims; the title box itself must keep the blanks.
        prepare(w, "  Egri csillagok ");
        // The question is asked inside lookUpCatalogue(), so its answer has to be queued before
        // the call.
        f.dialogs->answerYes();
        w.lookUpCatalogue();
        QCOMPARE(f.dialogs->questions(), QStringList{kQuestion});
        QCOMPARE(f.dialogs->messages(), QStringList{kFound});
        QCOMPARE(f.dialogs->said().last().caption, QStringLiteral("Polcaro"));
        BookForm& form = w.form();
        QCOMPARE(form.text("CIM"), QStringLiteral("  Egri csillagok "));
        QCOMPARE(form.text("KSZO"), QStringLiteral("vár, ostrom"));
        QCOMPARE(form.text("SZERZO"), QStringLiteral("Gárdonyi Géza"));
        // Each of the six sections is a heading, an empty line, the text and another empty line.
        // With the two-line LEIRAS that makes 6 * 4 + 1 = 25 entries; the last one is empty
        // because the text ends with a line break.
        QCOMPARE(form.description()->toPlainText().split('\n'), (QStringList{"Ismertető:",
                                                                             "",
                                                                             "Ismertető szöveg",
                                                                             "",
                                                                             "Leírás:",
                                                                             "",
                                                                             "Első sor",
                                                                             "Második sor",
                                                                             "",
                                                                             "Előszó:",
                                                                             "",
                                                                             "Előszó szöveg",
                                                                             "",
                                                                             "Idézet:",
                                                                             "",
                                                                             "Idézet szöveg",
                                                                             "",
                                                                             "Utószó:",
                                                                             "",
                                                                             "Utószó szöveg",
                                                                             "",
                                                                             "Tartalom:",
                                                                             "",
                                                                             "Tartalom szöveg",
                                                                             ""}));
        QCOMPARE(form.photoBox()->image().size(), QSize(40, 60));
        QCOMPARE(form.widthText(), QStringLiteral("0"));
        QVERIFY(!f.dm->UniConnection1.isConnected());
        QCOMPARE(f.dialogs->waitDepth(), 0);

        // What was taken over is stored with the book; the new author enters its table.
        QVERIFY(w.store());
        // The 32 characters end exactly after the first section's text: 10 for the heading, 4 for
        // two CR LF pairs, 16 for the text and 2 for the closing CR LF. They also show that the
        // box's single line feeds are stored as CR LF.
        QCOMPARE(f.books("CIM, KSZO, SZERZO, LEFT(LEIRAS, 32)"),
                 QStringList{"  Egri csillagok |vár, ostrom|Gárdonyi Géza|Ismertető:\r\n\r\n"
                             "Ismertető szöveg\r\n"});
        QCOMPARE(decodeImage(f.photoOf("  Egri csillagok ")).size(), QSize(40, 60));
        // The author typed by prepare() was replaced before storing, so that name must not have
        // reached the table.
        QCOMPARE(f.column("Szerzo", "NEV"), QStringList{"Gárdonyi Géza"});
    }

    // Only LEIRAS: four lines; keywords, author and photo stay. A second lookup replaces the
    // description instead of adding to it.
    void onlyDescriptionAndRepeated() {
        TForm24& w = f.windows->newBook();
        prepare(w, "A Pál utcai fiúk");
        // Read after prepare() and before the first lookup, as the state the photo must still have
        // at the end.
        const QByteArray photo = w.form().photoBox()->bytes();
        for (int i = 0; i < 2; ++i) {
            f.dialogs->answerYes();
            w.lookUpCatalogue();
            QCOMPARE(w.form().description()->toPlainText(),
                     QStringLiteral("Leírás:\n\nCsak leírás\n"));
            // Three line breaks make four blocks, the last of them empty. Text added by the second
            // pass would raise the number.
            QCOMPARE(w.form().description()->blockCount(), 4);
        }
        QCOMPARE(w.form().text("KSZO"), QStringLiteral("saját kulcsszó"));
        QCOMPARE(w.form().text("SZERZO"), QStringLiteral("Saját Szerző"));
        QCOMPARE(w.form().photoBox()->bytes(), photo);
        QCOMPARE(f.dialogs->messages(), (QStringList{kFound, kFound}));
    }

    // An empty caption stands for no message at all. A caption with an empty message means that a
    // message must appear but its wording is not compared, as for the unreachable server.
    void nothingChanges_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("port");  // 1: an unreachable server, -1: no server set
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        // Three blanks count as no title, and this is noticed before the question, so no answer is
        // queued.
        QTest::newRow("empty title") << "   " << false << false << 0 << "Polcaro"
                                     << "Cím nincs megadva !";
        QTest::newRow("answered No") << "Egri csillagok" << true << false << 0 << ""
                                     << "";
        QTest::newRow("not in the catalogue")
            << "Ismeretlen" << true << true << 0 << "Polcaro" << kNotFound;
        // The missing server is reported without asking first, although the title is one the
        // catalogue holds.
        QTest::newRow("no catalogue server set")
            << "Egri csillagok" << false << false << -1 << "Polcaro"
            << BookEntryWindow::catalogueNotSetText();
        QTest::newRow("unreachable server")
            << "Egri csillagok" << true << true << 1 << "Hiba történt:"
            << "";
    }
    // Nothing is taken over, and the connection is closed afterwards.
    void nothingChanges() {
        QFETCH(QString, title);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        QFETCH(int, port);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        // init() has already started the fixture with the working catalogue. Settings are handed
        // over at the start, so other ones need a stop and a new start.
        if (port) {
            f.stop();
            // For -1 this passes 0, which selects the server's real port; the cleared host is then
            // the single difference from working settings.
            Settings settings = catalogueSettings(qMax(port, 0));
            if (port < 0) settings.catalogueHost.clear();
            f.start(settings);
        }
        TForm24& w = f.windows->newBook();
        prepare(w, title);
        const QByteArray photo = w.form().photoBox()->bytes();
        if (asked) answer ? f.dialogs->answerYes() : f.dialogs->answerNo();
        w.lookUpCatalogue();
        QCOMPARE(f.dialogs->questions().size(), asked ? 1 : 0);
        const QList<test::Said> said = f.dialogs->said();
        // said() records questions as well as messages, so the question is taken off. For a title
        // that is not in the catalogue, 2 entries minus 1 leave 1 message.
        const qsizetype messages = said.size() - (asked ? 1 : 0);
        QCOMPARE(messages, caption.isEmpty() ? 0 : 1);
        if (!caption.isEmpty()) {
            QCOMPARE(said.last().caption, caption);
            if (!message.isEmpty()) QCOMPARE(said.last().text, message);
            // The password is never part of what the user is shown.
            const QString password = catalogueSettings().cataloguePassword;
            // Every string contains the empty string, so a test server without a password has to
            // be left out of the check.
            QVERIFY(password.isEmpty() || !said.last().text.contains(password));
        }
        QCOMPARE(w.form().text("KSZO"), QStringLiteral("saját kulcsszó"));
        QCOMPARE(w.form().text("SZERZO"), QStringLiteral("Saját Szerző"));
        QCOMPARE(w.form().description()->toPlainText(), QStringLiteral("saját leírás"));
        QCOMPARE(w.form().photoBox()->bytes(), photo);
        QVERIFY(!f.dm->UniConnection1.isConnected());
        QCOMPARE(f.dialogs->waitDepth(), 0);
    }

    // The modify window runs the same lookup on the book's own title and stores what it took.
    void modifyWindowLookup() {
        // The old keyword makes the takeover visible; author and photo are not given, so whatever
        // is stored there later comes from the catalogue.
        f.insertBook({{"CIM", "Egri csillagok"}, {"KSZO", "régi"}});
        db::TableDataset& t = f.dm->tbl_Konyv;
        // The row was inserted past the dataset, so it must be read again before findKey() can
        // find it. The record is put into edit state before the window is shown.
        t.refresh();
        QVERIFY(t.findKey("Egri csillagok"));
        QVERIFY(t.edit());
        TForm25& w = f.windows->modifyBook();
        w.show();
        f.dialogs->answerYes();
        w.lookUpCatalogue();
        QCOMPARE(w.form().text("KSZO"), QStringLiteral("vár, ostrom"));
        QVERIFY(w.store());
        QCOMPARE(f.books("KSZO, SZERZO"), QStringList{"vár, ostrom|Gárdonyi Géza"});
        QCOMPARE(decodeImage(f.photoOf("Egri csillagok")).size(), QSize(40, 60));
    }
};

QTEST_MAIN(CatalogueTest)
#include "tst_Catalogue.moc"
