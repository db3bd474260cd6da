// The new-book window TForm24 against the test database: the stored values (money with the
// comma, numbers, texts as typed), the refused inputs that store nothing, the HUF price on
// leaving a field, copies in one transaction, the twelve lists and their tables, the photo
// sizes and the counts. Also grabs both pages (saved as PNG when POLCARO_SCREENSHOT_DIR is
// set).
#include "BookFixture.h"
#include "Typing.h"
#include "common/Images.h"
#include "ui/MaskedEdit.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

class NewBookTest : public QObject {
    Q_OBJECT
    BookFixture f;
    QTemporaryDir files_;

    TForm24& window() { return f.windows->newBook(); }

    QString jpeg(const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path =
            files_.filePath(QStringLiteral("%1x%2.jpg").arg(size.width()).arg(size.height()));
        if (!image.save(path, "JPEG")) qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("books_new")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // Every kind of field reaches its column: texts as typed with their blanks, whole numbers
    // and money converted, empty numbers null, the flags false, the description with CR LF.
    void storesEveryKindOfValue() {
        TForm24& w = window();
        w.show();
        BookForm& form = w.form();
        form.setText("CIM", " Egri csillagok ");
        form.setText("KSZO", "vár, ostrom");
        form.setText("ISBN", "963 11");
        form.setText("KOTSZ", "2");
        form.setText("OLDALSZ", " 512 ");
        QTest::keyClicks(form.lineEdit("SULY"), "640");
        form.setText("PENZNEM", "EUR");
        form.setText("BAR", "12,5");
        form.setText("ERTEK", "3000");
        form.setText("BESZDAT", "2024.1.5");
        form.description()->setPlainText("első\nmásodik");
        QVERIFY(w.store());
        QCOMPARE(f.dialogs->messages(), QStringList{"Adatok tárolása megtörtént !"});
        QCOMPARE(f.books("CIM, KSZO, ISBN, KOTSZ, OLDALSZ, SULY, BAR, ARFOLYAM, ERTEK, BESZDAT, "
                         "TIP, SVE, KVE, LEIRAS, FOTO IS NULL"),
                 QStringList{" Egri csillagok |vár, ostrom|963 11|2|512|640|12.5|<null>|3000|"
                             "2024.1.5||0|0|első\r\nmásodik\r\n|1"});
        // The window is empty again and counts the new book.
        QCOMPARE(form.text("CIM"), QString());
        QCOMPARE(form.description()->toPlainText(), QString());
        QCOMPARE(w.countDisplay().countText(), QStringLiteral("1"));
        QCOMPARE(f.windows->bookList().countDisplay().countText(), QStringLiteral("1"));
    }

    // A refused input shows its message, writes nothing and keeps every field.
    void refusedInputs_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank title") << "   "
                                     << "BAR"
                                     << "1"
                                     << ""
                                     << "Cím megadása kötelező !";
        QTest::newRow("price with a full stop") << "A"
                                                << "BAR"
                                                << "12.5"
                                                << ""
                                                << "Hibás a beszerzési ár adat !";
        QTest::newRow("blank inside the page count") << "A"
                                                     << "OLDALSZ"
                                                     << "1 2"
                                                     << ""
                                                     << "Hibás az oldalszám adat !";
        QTest::newRow("two commas") << "A"
                                    << "ERTEK"
                                    << "1,2,3"
                                    << "2"
                                    << "Hibás az érték adat !";
        QTest::newRow("no copies") << "A"
                                   << "ERTEK"
                                   << "1"
                                   << "0"
                                   << "Hibás a tárolási példányszám adat !";
        QTest::newRow("too many copies") << "A"
                                         << "ERTEK"
                                         << "1"
                                         << "5000"
                                         << "Hibás a tárolási példányszám adat !";
        QTest::newRow("numbered title too long")
            << QString(298, QLatin1Char('x')) << "ERTEK"
            << "1"
            << "2"
            << "A cím a példány sorszámával (\" /2\") együtt hosszabb 300 karakternél, "
               "rövidítse a címet !";
    }
    void refusedInputs() {
        QFETCH(QString, title);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, copies);
        QFETCH(QString, message);
        TForm24& w = window();
        w.show();
        w.form().setText("CIM", title);
        w.form().setText("TIP", "Új típus");
        w.form().setText(column, text);
        QTest::keyClicks(w.form().copiesEdit(), copies);
        QVERIFY(!w.store());
        QCOMPARE(f.dialogs->messages(), QStringList{message});
        QCOMPARE(f.dialogs->said().first().caption, QStringLiteral("Figyelem:"));
        QCOMPARE(f.books(), QStringList{});
        QCOMPARE(f.column("TIP", "TIP"), QStringList{});
        QCOMPARE(w.form().text(column), text);
        QCOMPARE(w.form().text("CIM"), title);
    }

    // Copies are numbered; the duplicate check looks at the title as typed only.
    void copiesAndDuplicates() {
        TForm24& w = window();
        w.show();
        w.form().setText("CIM", "Abc");
        QTest::keyClicks(w.form().copiesEdit(), "3");
        QVERIFY(w.store());
        QCOMPARE(f.books(), (QStringList{"Abc /1", "Abc /2", "Abc /3"}));
        w.form().setText("CIM", "Abc");
        QTest::keyClicks(w.form().copiesEdit(), "2");
        QVERIFY(w.store());
        QCOMPARE(f.books(), (QStringList{"Abc /1", "Abc /1", "Abc /2", "Abc /2", "Abc /3"}));
        w.form().setText("CIM", "Abc /2");
        QVERIFY(!w.store());
        w.form().setText("CIM", "abc /2");
        QVERIFY(w.store());
        QCOMPARE(f.dialogs->messages(),
                 (QStringList{"Adatok tárolása megtörtént !", "Adatok tárolása megtörtént !",
                              "A megadott címmel már van felvéve könyv a rendszerbe !",
                              "Adatok tárolása megtörtént !"}));
        QCOMPARE(w.countDisplay().countText(), QStringLiteral("6"));
    }

    // The copies go in one transaction: when the server refuses the second copy and the user
    // gives up at the store question, no copy is stored and the window keeps its fields.
    void copiesAllOrNothing() {
        f.exec(
            "CREATE TRIGGER refuse_second BEFORE INSERT ON Konyv FOR EACH ROW "
            "BEGIN IF NEW.CIM LIKE '% /2' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
            "'refused'; END IF; END");
        TForm24& w = window();
        w.show();
        w.form().setText("CIM", "Abc");
        w.form().setText("TIP", "Regény");
        QTest::keyClicks(w.form().copiesEdit(), "3");
        f.dialogs->giveUpRetries = true;
        const bool stored = w.store();
        f.dialogs->giveUpRetries = false;
        f.exec("DROP TRIGGER refuse_second");
        QVERIFY(!stored);
        // The failure was reported (a retry question given up, or an error message).
        QVERIFY(!f.dialogs->retries.isEmpty() || !f.dialogs->messages().isEmpty());
        QVERIFY(!f.dialogs->messages().contains("Adatok tárolása megtörtént !"));
        QCOMPARE(f.books(), QStringList{});
        QCOMPARE(f.dm->tbl_Konyv.recordCount(), 0);
        QCOMPARE(f.column("TIP", "TIP"), QStringList{});
        QCOMPARE(w.form().text("CIM"), QStringLiteral("Abc"));
        // Trying again once the server accepts stores every copy.
        QVERIFY(w.store());
        QCOMPARE(f.books(), (QStringList{"Abc /1", "Abc /2", "Abc /3"}));
    }

    void hufPriceOnLeavingAField_data() {
        QTest::addColumn<QString>("left");  // the field typed last and left with Enter
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("huf");
        QTest::newRow("10 x 392,5") << "ARFOLYAM"
                                    << "EUR"
                                    << "10"
                                    << "392,5"
                                    << "3925";
        QTest::newRow("1 x 2,5") << "ARFOLYAM"
                                 << "EUR"
                                 << "1"
                                 << "2,5"
                                 << "2";
        QTest::newRow("1 x 3,5") << "ARFOLYAM"
                                 << "EUR"
                                 << "1"
                                 << "3,5"
                                 << "4";
        QTest::newRow("HUF") << "ARFOLYAM"
                             << "HUF"
                             << "10"
                             << "392,5"
                             << "77";
        QTest::newRow("huf") << "ARFOLYAM"
                             << "huf"
                             << "10"
                             << "392,5"
                             << "3925";
        QTest::newRow("leaving the price") << "BAR"
                                           << "USD"
                                           << "3"
                                           << "300"
                                           << "900";
        QTest::newRow("leaving the currency") << "PENZNEM"
                                              << "USD"
                                              << "2"
                                              << "300"
                                              << "600";
        QTest::newRow("leaving the HUF price") << "BARYOURCURR"
                                               << "USD"
                                               << "2"
                                               << "5"
                                               << "10";
    }
    // Leaving one of the four fields for the next one computes the HUF price (the HUF field
    // held 77 before).
    void hufPriceOnLeavingAField() {
        QFETCH(QString, left);
        QFETCH(QString, currency);
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, huf);
        TForm24& w = window();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        BookForm& form = w.form();
        const QHash<QString, QString> texts{
            {"PENZNEM", currency}, {"BAR", price}, {"ARFOLYAM", rate}, {"BARYOURCURR", "77"}};
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (it.key() != left) form.setText(it.key(), it.value());
        QWidget* control = form.control(left);
        control->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), texts.value(left));
        QCOMPARE(form.text("BARYOURCURR"), QStringLiteral("77"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // to the next field
        QVERIFY(QApplication::focusWidget() != control &&
                QApplication::focusWidget() != form.lineEdit(left));
        QCOMPARE(form.text("BARYOURCURR"), huf);
        QCOMPARE(f.dialogs->said().size(), 0);
        w.finish();
    }

    // Enter moves through the page in tab order, lists and masked edits included.
    void enterFollowsTabOrder() {
        TForm24& w = window();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.form().lineEdit("CIM"));
        QStringList path;
        for (int i = 0; i < 15; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
            path << focus->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(path,
                 (QStringList{"CIM", "TIP", "KAT", "KSZO", "SZERZO", "KIADAS", "KIADEV", "KOTSZ",
                              "ISBN", "NYELV", "FORMATUM", "OLDALSZ", "KOTES", "BORITO", "SULY"}));
        w.finish();
    }

    void typedListTextIsStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");  // arrow presses in the suggestions before Enter
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("focusAfter");  // the field Enter leaves the focus in
        QTest::newRow("beginning of entries") << "kemény" << 0 << "kemény"
                                              << "BORITO";
        QTest::newRow("entry typed in full") << "keménytáblás" << 0 << "keménytáblás"
                                             << "BORITO";
        QTest::newRow("entry in another letter case") << "KEMÉNYTÁBLÁS" << 0 << "KEMÉNYTÁBLÁS"
                                                      << "BORITO";
        QTest::newRow("no entry begins so") << "fűzött" << 0 << "fűzött"
                                            << "BORITO";
        // A suggestion picked with the arrow keys is taken; Enter picks, the focus stays.
        QTest::newRow("second suggestion picked") << "kem" << 2 << "keménytáblás"
                                                  << "KOTES";
    }
    // Text typed into a drop-down list and finished with Enter is the text stored: the entries
    // that begin with it are suggested under the field, never put into it.
    void typedListTextIsStored() {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(QString, stored);
        QFETCH(QString, focusAfter);
        f.exec("INSERT INTO K_Kotes (KOTES) VALUES ('keménykötés'), ('keménytáblás'), ('puha')");
        f.openTables();
        TForm24& w = window();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.form().setText("CIM", "Kötött könyv");
        QComboBox* binding = w.form().list("KOTES");
        binding->setFocus();
        test::typeText(QApplication::focusWidget(), typed);
        // Keys go where a user's keys go: to the suggestions when they are open.
        auto keyTarget = [] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup ? popup : QApplication::focusWidget();
        };
        const bool suggested = QApplication::activePopupWidget();
        for (int i = 0; i < downs; ++i) QTest::keyClick(keyTarget(), Qt::Key_Down);
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        QCOMPARE(binding->currentText(), stored);
        QVERIFY(!QApplication::activePopupWidget());
        // The entries beginning with the text were offered while typing.
        QCOMPARE(suggested, typed != QStringLiteral("fűzött"));
        QWidget* focus = QApplication::focusWidget();
        if (qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
        QCOMPARE(focus->objectName(), focusAfter);
        QVERIFY(w.store());
        QCOMPARE(f.books("CIM, KOTES"), QStringList{"Kötött könyv|" + stored});
        w.finish();
    }

    // After "Tárol" and "Elvet" the focus is in "Cím", where the next book begins, not on the
    // button (where a blank would press it again).
    void focusBackInTitle_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Tárol") << "Tárol";
        QTest::newRow("Elvet") << "Elvet";
    }
    void focusBackInTitle() {
        QFETCH(QString, button);
        TForm24& w = window();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        test::typeText(w.form().lineEdit("CIM"), QStringLiteral("Első"));
        QPushButton* pressed = nullptr;
        for (QPushButton* b : w.strip().findChildren<QPushButton*>())
            if (b->text() == button) pressed = b;
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(w.form().text("CIM"), QString());
        QCOMPARE(QApplication::focusWidget(), w.form().lineEdit("CIM"));
        test::typeText(QApplication::focusWidget(), QStringLiteral("Második"));
        QCOMPARE(w.form().text("CIM"), QStringLiteral("Második"));
        QCOMPARE(f.books(),
                 button == QStringLiteral("Tárol") ? QStringList{"Első"} : QStringList{});
        w.finish();
    }

    // A type typed into "Típus" that TIP does not hold is added to TIP and to the end of the
    // list once; a new language goes to K_Nyelv and this window's list only, a new author to
    // both book windows' lists.
    void newListValues() {
        f.exec("INSERT INTO TIP (TIP) VALUES ('Regény'), ('Vers')");
        f.exec("INSERT INTO K_Nyelv (NYELV) VALUES ('magyar')");
        f.exec("INSERT INTO Szerzo (NEV) VALUES ('Gárdonyi Géza')");
        f.openTables();
        TForm24& w = window();
        TForm25& modify = f.windows->modifyBook();
        QCOMPARE(BookFixture::entries(w.form().list("TIP")), (QStringList{"Regény", "Vers"}));
        w.show();
        for (int i = 0; i < 2; ++i) {
            w.form().setText("CIM", QStringLiteral("Könyv %1").arg(i));
            w.form().setText("TIP", "Mese");
            w.form().setText("NYELV", "angol");
            w.form().setText("SZERZO", "Móra Ferenc");
            w.form().setText("KAT", "   ");
            QVERIFY(w.store());
        }
        QCOMPARE(f.column("TIP", "TIP"), (QStringList{"Mese", "Regény", "Vers"}));
        QCOMPARE(f.column("K_Nyelv", "NYELV"), (QStringList{"angol", "magyar"}));
        QCOMPARE(f.column("KAT", "KAT"), QStringList{});
        QCOMPARE(BookFixture::entries(w.form().list("TIP")),
                 (QStringList{"Regény", "Vers", "Mese"}));
        QCOMPARE(BookFixture::entries(w.form().list("NYELV")), (QStringList{"magyar", "angol"}));
        QCOMPARE(BookFixture::entries(modify.form().list("TIP")),
                 (QStringList{"Regény", "Vers", "Mese"}));
        QCOMPARE(BookFixture::entries(modify.form().list("NYELV")), QStringList{"magyar"});
        QCOMPARE(BookFixture::entries(modify.form().list("SZERZO")),
                 (QStringList{"Gárdonyi Géza", "Móra Ferenc"}));
        QCOMPARE(
            f.books("CIM, TIP, NYELV, SZERZO, KAT"),
            (QStringList{"Könyv 0|Mese|angol|Móra Ferenc|", "Könyv 1|Mese|angol|Móra Ferenc|"}));
    }

    void photoSizes_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("stretched");
        QTest::newRow("600 x 400") << QSize(600, 400) << QSize(292, 195) << true;
        QTest::newRow("400 x 400") << QSize(400, 400) << QSize(292, 292) << true;
        QTest::newRow("300 x 900") << QSize(300, 900) << QSize(97, 292) << true;
        QTest::newRow("200 x 150") << QSize(200, 150) << QSize(200, 150) << false;
    }
    // A JPEG is scaled to a longer side of 292 (halves to even) and stored as a BMP file; the
    // width, height and colour depth are shown.
    void photoSizes() {
        QFETCH(QSize, original);
        QFETCH(QSize, stored);
        QFETCH(bool, stretched);
        TForm24& w = window();
        w.show();
        f.dialogs->answerFile(jpeg(original));
        w.loadPhoto();
        ui::PhotoBox* photo = w.form().photoBox();
        QCOMPARE(photo->image().size(), stored);
        QCOMPARE(photo->isStretched(), stretched);
        QCOMPARE(w.form().widthText(), QString::number(stored.width()));
        QCOMPARE(w.form().heightText(), QString::number(stored.height()));
        QCOMPARE(w.form().depthText(), QStringLiteral("24 bit - true color"));
        w.form().setText("CIM", "Fotós");
        QVERIFY(w.store());
        const QByteArray bytes = f.photoOf("Fotós");
        QVERIFY(bytes.startsWith("BM"));
        QCOMPARE(decodeImage(bytes).size(), stored);
        QCOMPARE(w.form().widthText(), QStringLiteral("0"));
        QCOMPARE(w.form().depthText(), QString());
    }

    // The photo commands, a cancelled dialog, a file that is no JPEG, and "Törlés": the book is
    // stored without a photo (null).
    void photoCommandsAndNullPhoto() {
        TForm24& w = window();
        w.show();
        QStringList commands;
        for (QAction* a : w.form().photoBox()->actions())
            commands << a->text() + '=' + a->statusTip();
        QCOMPARE(commands,
                 (QStringList{"Betöltés=Fotó betöltése fájlból !", "Törlés=Fotó törlése !"}));
        f.dialogs->answerFile(jpeg(QSize(40, 30)));
        w.loadPhoto();
        const QByteArray loaded = w.form().photoBox()->bytes();
        f.dialogs->answerFile(QString());
        w.loadPhoto();
        const QString notJpeg = files_.filePath("kep.jpg");
        QImage(10, 10, QImage::Format_RGB32).save(notJpeg, "PNG");
        f.dialogs->answerFile(notJpeg);
        w.loadPhoto();
        QCOMPARE(w.form().photoBox()->bytes(), loaded);
        QCOMPARE(w.form().widthText(), QStringLiteral("40"));
        QCOMPARE(f.dialogs->said().size(), 1);
        QCOMPARE(f.dialogs->said().first().caption, QStringLiteral("Hiba történt:"));
        w.clearPhoto();
        QVERIFY(w.form().photoBox()->isEmpty());
        QCOMPARE(w.form().widthText(), QStringLiteral("0"));
        w.form().setText("CIM", "Fotó nélkül");
        QVERIFY(w.store());
        QCOMPARE(f.photoOf("Fotó nélkül"), QByteArray());
        QCOMPARE(f.books("CIM, FOTO IS NULL"), QStringList{"Fotó nélkül|1"});
    }

    // "Elvet" empties the window and leaves "Kölcsönözve"; showing it sets the display from
    // the current book.
    void discardAndLentDisplay() {
        f.insertBook({{"CIM", "Kint"}, {"KVE", true}});
        f.dm->tbl_Konyv.refresh();
        TForm24& w = window();
        w.show();
        QCOMPARE(w.lentText(), QStringLiteral("Igen"));
        QCOMPARE(w.countDisplay().countText(), QStringLiteral("1"));
        w.form().setText("CIM", "x");
        w.form().description()->setPlainText("y");
        w.form().pages().setCurrentIndex(1);
        w.clearInput();
        QCOMPARE(w.form().text("CIM"), QString());
        QCOMPARE(w.form().description()->toPlainText(), QString());
        QCOMPARE(w.form().pages().currentIndex(), 0);
        QCOMPARE(w.lentText(), QStringLiteral("Igen"));
    }

    // Both pages, as the user sees them.
    void screenshots() {
        f.exec("INSERT INTO TIP (TIP) VALUES ('Regény')");
        f.openTables();
        TForm24& w = window();
        w.show();
        w.form().setText("CIM", "Egri csillagok");
        w.form().setText("TIP", "Regény");
        w.form().setText("SZERZO", "Gárdonyi Géza");
        w.form().setText("PENZNEM", "EUR");
        w.form().setText("BAR", "10");
        w.form().setText("ARFOLYAM", "392,5");
        w.computeHufPrice();
        w.form().description()->setPlainText(
            "Leírás:\n\nA regény Eger 1552. évi ostromáról szól.\n");
        f.dialogs->answerFile(jpeg(QSize(600, 400)));
        w.loadPhoto();
        const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR");
        for (int page = 0; page < 2; ++page) {
            w.form().pages().setCurrentIndex(page);
            QApplication::processEvents();
            const QPixmap shot = w.grab();
            QVERIFY(!shot.isNull());
            if (!dir.isEmpty())
                QVERIFY(shot.save(QStringLiteral("%1/book-new-page%2.png").arg(dir).arg(page + 1)));
        }
        w.finish();
    }
};

QTEST_MAIN(NewBookTest)
#include "tst_NewBook.moc"
