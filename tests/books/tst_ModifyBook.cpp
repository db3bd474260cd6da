// The modify window TForm25 against the test database: how a stored book is shown, what
// "Tárol" writes and keeps (flags, emptied numbers, an untouched photo), and the retitle "C"
// with its refusals, including a book out on loan.
#include "BookFixture.h"
#include "common/Images.h"
#include "ui/PhotoBox.h"
#include "ui/WindowStrip.h"

#include <QBuffer>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

Q_DECLARE_METATYPE(std::optional<QString>)

class ModifyBookTest : public QObject {
    Q_OBJECT
    BookFixture f;

    TForm25& window() { return f.windows->modifyBook(); }

    // Makes `title` the current book in edit state and shows the window, as the list does.
    TForm25& open(const QString& title) {
        db::TableDataset& t = f.dm->tbl_Konyv;
        t.refresh();
        if (!t.findKey(title)) qFatal("no book %s", qPrintable(title));
        if (!t.edit()) qFatal("no edit");
        window().show();
        return window();
    }

    static QByteArray jpegBytes(const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("books_modify")); }
    void init() { f.start(); }
    void cleanup() {
        window().hide();
        if (f.dm->tbl_Konyv.isEditing()) f.dm->tbl_Konyv.cancel();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // Numbers with the comma, "0" for null numbers, an empty volumes field for null, the
    // description by lines, the stored picture with its size, the lent flag.
    void loadsTheCurrentBook() {
        f.insertBook({{"CIM", "Első"},
                      {"BAR", 12.5},
                      {"SULY", 640},
                      {"ISBN", "963"},
                      {"LEIRAS", "egy\r\nkettő\r\n"},
                      {"FOTO", bmpBytes(QImage(50, 40, QImage::Format_RGB32))},
                      {"KVE", true}});
        TForm25& w = open("Első");
        BookForm& form = w.form();
        QCOMPARE(form.text("CIM"), QStringLiteral("Első"));
        QVERIFY(form.lineEdit("CIM")->isReadOnly());
        QCOMPARE(form.text("BAR"), QStringLiteral("12,5"));
        QCOMPARE(form.text("ERTEK"), QStringLiteral("0"));
        QCOMPARE(form.text("OLDALSZ"), QStringLiteral("0"));
        QCOMPARE(form.text("SULY"), QStringLiteral("640"));
        QCOMPARE(form.text("KOTSZ"), QString());
        QCOMPARE(form.text("ISBN"), QStringLiteral("963"));
        QCOMPARE(form.description()->toPlainText(), QStringLiteral("egy\nkettő"));
        QCOMPARE(form.widthText(), QStringLiteral("50"));
        QCOMPARE(form.heightText(), QStringLiteral("40"));
        QCOMPARE(form.depthText(), QString());
        QCOMPARE(w.lentText(), QStringLiteral("Igen"));
        QCOMPARE(w.currentTitle(), QStringLiteral("Első"));
        // "C" stands after "Tárol", "Elvet" and the remote lookup.
        QCOMPARE(w.strip().layout()->indexOf(w.retitleButton()), 3);
        QCOMPARE(w.retitleButton()->toolTip(), QStringLiteral("Cím módosítása"));
    }

    // Emptied numbers keep the stored value, an untouched "0" stores 0, an emptied text stores
    // an empty text, the lent flag stays, an untouched stored JPEG stays as it was.
    void storeKeepsWhatItMust() {
        const QByteArray photo = jpegBytes(QSize(30, 20));
        f.insertBook({{"CIM", "Kint"},
                      {"OLDALSZ", 300},
                      {"BAR", 12.5},
                      {"ISBN", "111"},
                      {"KVE", true},
                      {"SVE", false},
                      {"FOTO", photo}});
        TForm25& w = open("Kint");
        w.form().setText("OLDALSZ", "");
        w.form().setText("BAR", " ");
        w.form().setText("ISBN", "");
        w.form().setText("ARFOLYAM", "3,25");
        w.form().setText("KIADO", "Móra");
        QVERIFY(w.store());
        QCOMPARE(f.dialogs->messages(), QStringList{"Adatok tárolása megtörtént !"});
        QVERIFY(!w.isVisible());
        QCOMPARE(f.books("CIM, OLDALSZ, BAR, ARFOLYAM, ISBN, KESZPSZ, ERTEK, KVE, SVE, KIADO"),
                 QStringList{"Kint|300|12.5|3.25||0|0|1|0|Móra"});
        QCOMPARE(f.photoOf("Kint"), photo);
        QCOMPARE(f.column("Kiado", "NEV"), QStringList{"Móra"});
        QVERIFY(!f.dm->tbl_Konyv.isEditing());
    }

    // A refused store keeps the window open and the row unchanged.
    void refusedStore() {
        f.insertBook({{"CIM", "Első"}, {"OLDALSZ", 10}});
        TForm25& w = open("Első");
        w.form().setText("OLDALSZ", "1 2");
        QVERIFY(!w.store());
        QCOMPARE(f.dialogs->messages(), QStringList{"Hibás az oldalszám adat !"});
        QVERIFY(w.isVisible());
        QCOMPARE(f.books("OLDALSZ"), QStringList{"10"});
    }

    void retitleRules_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("titles");
        const QStringList unchanged{"Első", "Második"};
        QTest::newRow("cancelled")
            << std::optional<QString>() << "Az új cím nem tér el az eredetitől !" << unchanged;
        QTest::newRow("same") << std::optional<QString>("Első")
                              << "Az új cím nem tér el az eredetitől !" << unchanged;
        QTest::newRow("blank") << std::optional<QString>("   ") << "A cím megadása kötelező !"
                               << unchanged;
        QTest::newRow("another book's")
            << std::optional<QString>("Második")
            << "Már szerepel ilyen című könyv az adatállományban !" << unchanged;
        QTest::newRow("only the case differs")
            << std::optional<QString>("második") << "Cím módosítás megtörtént !"
            << QStringList{"Második", "második"};
        QTest::newRow("blanks kept")
            << std::optional<QString>(" Új ") << "Cím módosítás megtörtént !"
            << QStringList{" Új ", "Második"};
    }
    void retitleRules() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, message);
        QFETCH(QStringList, titles);
        f.insertBook({{"CIM", "Első"}, {"ISBN", "1"}});
        f.insertBook({{"CIM", "Második"}, {"ISBN", "2"}});
        TForm25& w = open("Első");
        f.dialogs->answerPrompt(answer);
        const bool done = w.retitle();
        QCOMPARE(f.dialogs->messages(), QStringList{message});
        QCOMPARE(f.books(), titles);
        const QString expected = done ? *answer : QStringLiteral("Első");
        QCOMPARE(w.form().text("CIM"), expected);
        QCOMPARE(w.currentTitle(), expected);
        // The same book stays current.
        QCOMPARE(f.dm->tbl_Konyv.field("ISBN").asString(), QStringLiteral("1"));
    }

    // The new title is stored at once: "Elvet" shows it, and a later "Tárol" keeps it.
    void retitleIsStoredAtOnce() {
        f.insertBook({{"CIM", "Régi"}, {"ISBN", "1"}});
        TForm25& w = open("Régi");
        f.dialogs->answerPrompt(QStringLiteral("Új"));
        QVERIFY(w.retitle());
        w.clearInput();
        QCOMPARE(w.form().text("CIM"), QStringLiteral("Új"));
        w.form().setText("ISBN", "2");
        QVERIFY(w.store());
        QCOMPARE(f.books("CIM, ISBN"), QStringList{"Új|2"});
    }

    // A book out on loan keeps its title: by its flag, or by an open lending that another
    // workstation made since the rows were read. A returned or cancelled lending does not count.
    void lentBookKeepsItsTitle_data() {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("refused");
        QTest::newRow("lent flag") << true << "" << false << true;
        QTest::newRow("open lending") << false << "" << false << true;
        QTest::newRow("returned lending") << false << "2024.01.02 10:00:00" << false << false;
        QTest::newRow("cancelled lending") << false << "" << true << false;
    }
    void lentBookKeepsItsTitle() {
        QFETCH(bool, flag);
        QFETCH(QString, returned);
        QFETCH(bool, cancelled);
        QFETCH(bool, refused);
        f.insertBook({{"CIM", "Kölcsön"}, {"KVE", flag}});
        TForm25& w = open("Kölcsön");
        if (!flag)
            f.exec(
                "INSERT INTO Kolcsonzes (KONYV_CIM, KINEK_NEV, VISSZAH_DATIDOP, STORNVA) "
                "VALUES ('Kölcsön', 'Kiss Anna', ?, ?)",
                {returned, cancelled});
        f.dialogs->answerPrompt(QStringLiteral("Más cím"));
        QCOMPARE(w.retitle(), !refused);
        if (refused) {
            QCOMPARE(f.dialogs->messages(),
                     QStringList{"A könyv ki van kölcsönözve, ezért a címe nem módosítható "
                                 "(előbb vegye vissza) !"});
            QCOMPARE(f.books(), QStringList{"Kölcsön"});
        } else {
            QCOMPARE(f.books(), QStringList{"Más cím"});
        }
    }
};

QTEST_MAIN(ModifyBookTest)
#include "tst_ModifyBook.moc"
