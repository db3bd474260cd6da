// What authors have beyond the family: the masked years, the photo taken from a JPEG file,
// scaled and stored as BMP, the stored picture shown by its content, and the list window's
// description and portrait following the current author. Also grabs the author list with a
// portrait and the new-author window (saved as PNG when POLCARO_SCREENSHOT_DIR is set).
#include "MasterDataFixture.h"
#include "common/Images.h"
#include "masterdata/AuthorWindows.h"
#include "ui/MaskedEdit.h"
#include "ui/PhotoBox.h"
#include "ui/RecordCountDisplay.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::MasterDataFixture;

class AuthorsTest : public QObject {
    Q_OBJECT
    MasterDataFixture f;
    QTemporaryDir files_;

    // A JPEG file of one colour.
    QString jpeg(const QSize& size, const QColor& colour = Qt::red) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files_.filePath(QStringLiteral("%1x%2-%3.jpg")
                                                 .arg(size.width())
                                                 .arg(size.height())
                                                 .arg(colour.name().mid(1)));
        if (!image.save(path, "JPEG")) qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QByteArray storedPhoto(const QString& name) {
        QSqlQuery q = f.database->admin().exec("SELECT FOTO FROM Szerzo WHERE NEV = ?", {name});
        return q.next() ? q.value(0).toByteArray() : QByteArray("<no row>");
    }
    QStringList storedYears() {
        QSqlQuery q = f.database->admin().exec("SELECT SZUL_EV, ELH_EV FROM Szerzo ORDER BY NEV");
        QStringList out;
        while (q.next())
            for (int i = 0; i < 2; ++i)
                out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        return out;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("authors")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // "Felvétel" of the list opens the new-author window; Enter moves from field to field and
    // starts a new line in the memo.
    void enterMovesFocus() {
        TForm7& list = f.windows->authors();
        TForm8& add = f.windows->newAuthor();
        list.show();
        QWidget* opened = nullptr;
        QStringList path;
        QString memoText;
        test::whileModal([&] {
            opened = QApplication::activeModalWidget();
            add.activateWindow();
            if (!QTest::qWaitForWindowActive(&add)) qWarning("window not active");
            add.form().lineEdit("NEV")->setFocus();
            for (int i = 0; i < 6; ++i) {
                path << QApplication::focusWidget()->metaObject()->className();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            QTest::keyClicks(QApplication::focusWidget(), "a");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), "b");
            memoText = add.form().text("LEIRAS");
            add.finish();
        });
        list.addRecord();
        QCOMPARE(opened, &add);
        QCOMPARE(path, (QStringList{"QLineEdit", "QLineEdit", "QLineEdit", "polcaro::ui::YearEdit",
                                    "QLineEdit", "polcaro::ui::YearEdit"}));
        QCOMPARE(memoText, QStringLiteral("a\nb"));
        list.finish();
    }

    // Years take four digits; an empty year stays null for a new author, and clearing a year
    // in the modify window keeps the stored one.
    void years() {
        TForm8& add = f.windows->newAuthor();
        add.show();
        QLineEdit* born = add.form().lineEdit("SZUL_EV");
        QVERIFY(qobject_cast<ui::YearEdit*>(born));
        QTest::keyClicks(born, "18a22x9");
        QCOMPARE(born->text(), QStringLiteral("1822"));
        add.form().setText("NEV", "Petőfi Sándor");
        add.form().setText("LEIRAS", "költő\nforradalmár");
        QVERIFY(add.store());
        QCOMPARE(storedYears(), (QStringList{"1822", "<null>"}));
        add.finish();

        TForm9& modify = f.windows->modifyAuthor();
        QVERIFY(f.dm->tbl_Szerzo.findKey("Petőfi Sándor"));
        modify.show();
        QCOMPARE(modify.form().text("SZUL_EV"), QStringLiteral("1822"));
        QCOMPARE(modify.form().text("LEIRAS"), QStringLiteral("költő\nforradalmár"));
        modify.form().setText("SZUL_EV", "");
        modify.form().setText("ELH_EV", "1849");
        QVERIFY(modify.store());
        QCOMPARE(storedYears(), (QStringList{"1822", "1849"}));
    }

    void photoSizes_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("stretched");
        QTest::newRow("wide") << QSize(1000, 500) << QSize(257, 128) << true;
        QTest::newRow("square") << QSize(300, 300) << QSize(257, 257) << true;
        QTest::newRow("small") << QSize(200, 150) << QSize(200, 150) << false;
    }
    // A JPEG from the file dialog is scaled to a longer side of 257 (halves to even) and
    // stored as a BMP file.
    void photoSizes() {
        QFETCH(QSize, original);
        QFETCH(QSize, stored);
        QFETCH(bool, stretched);
        TForm8& add = f.windows->newAuthor();
        add.show();
        f.dialogs->answerFile(jpeg(original));
        add.loadPhoto();
        QCOMPARE(add.form().photoBox()->image().size(), stored);
        QCOMPARE(add.form().photoBox()->isStretched(), stretched);
        add.form().setText("NEV", "Jókai Mór");
        QVERIFY(add.store());
        QVERIFY(add.form().photoBox()->isEmpty());
        const QByteArray bytes = storedPhoto("Jókai Mór");
        QVERIFY(bytes.startsWith("BM"));
        QCOMPARE(decodeImage(bytes).size(), stored);
        add.finish();
    }

    // Cancelling the file dialog, or choosing a file that is no JPEG, keeps the picture; the
    // picture box's commands are "Felvétel" and "Törlés" with their hints.
    void photoCommands() {
        TForm8& add = f.windows->newAuthor();
        add.show();
        QStringList commands;
        for (QAction* a : add.form().photoBox()->actions())
            commands << a->text() + '=' + a->statusTip();
        QCOMPARE(commands,
                 (QStringList{"Felvétel=Fotó felvétele fájlból !", "Törlés=Fotó törlése !"}));
        f.dialogs->answerFile(jpeg(QSize(40, 30)));
        add.loadPhoto();
        const QByteArray loaded = add.form().photoBox()->bytes();
        QVERIFY(!loaded.isEmpty());
        f.dialogs->answerFile(QString());
        add.loadPhoto();
        QCOMPARE(add.form().photoBox()->bytes(), loaded);
        QCOMPARE(f.dialogs->fileDialogs.last(),
                 QStringLiteral("Kép kiválasztása: JPEG Image File (*.jpg);;"
                                "JPEG Image File (*.jpeg)"));

        const QString notJpeg = files_.filePath("kep.jpg");
        QImage(10, 10, QImage::Format_RGB32).save(notJpeg, "PNG");
        f.dialogs->answerFile(notJpeg);
        add.loadPhoto();
        QCOMPARE(add.form().photoBox()->bytes(), loaded);
        QCOMPARE(f.dialogs->said().size(), 1);
        QCOMPARE(f.dialogs->said().first().caption, QStringLiteral("Hiba történt:"));

        add.clearPhoto();
        QVERIFY(add.form().photoBox()->isEmpty());
        add.form().setText("NEV", "Arany János");
        QVERIFY(add.store());
        QCOMPARE(storedPhoto("Arany János"), QByteArray());
    }

    // A stored JPEG is shown by its content and written back as it was when the picture is
    // not touched; "Törlés" in the modify window stores no picture.
    void storedPictureKeepsItsFormat() {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray jpegBytes;
        QBuffer buffer(&jpegBytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "JPEG"));
        f.database->admin().exec("INSERT INTO Szerzo (NEV, FOTO) VALUES ('Ady Endre', ?)",
                                 {jpegBytes});
        f.dm->tbl_Szerzo.refresh();
        TForm9& modify = f.windows->modifyAuthor();
        modify.show();
        QCOMPARE(modify.form().photoBox()->image().size(), QSize(60, 40));
        modify.form().setText("NEMZETISEG", "magyar");
        QVERIFY(modify.store());
        QCOMPARE(storedPhoto("Ady Endre"), jpegBytes);

        modify.show();
        modify.clearPhoto();
        QVERIFY(modify.store());
        QVERIFY(storedPhoto("Ady Endre").isNull());
    }

    // A stored photo in a format the program neither stores nor loads (a PNG) reaches no
    // decoder: both author windows report the picture error and show an empty box.
    void foreignPhotoFormatIsRefused() {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        f.database->admin().exec("INSERT INTO Szerzo (NEV, FOTO) VALUES ('Ady Endre', ?)", {png});
        f.dm->tbl_Szerzo.refresh();
        const test::Said error{"Hiba történt:",
                               "A kép nem jeleníthető meg: ismeretlen vagy hibás képformátum !"};
        TForm9& modify = f.windows->modifyAuthor();
        modify.show();
        QVERIFY(modify.form().photoBox()->isEmpty());
        QCOMPARE(f.dialogs->said(), QList<test::Said>{error});
        modify.finish();
        f.dialogs->clear();
        TForm7& list = f.windows->authors();
        list.show();
        QVERIFY(list.photoBox()->isEmpty());
        QCOMPARE(f.dialogs->said(), QList<test::Said>{error});
        list.finish();
    }

    // The list shows the current author's description and portrait; a null portrait clears
    // it; once the window is hidden the portrait is no longer followed.
    void listFollowsCurrentAuthor() {
        QImage green(300, 150, QImage::Format_RGB32);
        green.fill(Qt::green);
        db::TableDataset& t = f.dm->tbl_Szerzo;
        QVERIFY(t.append());
        t.field("NEV").setString("Babits Mihály");
        t.field("LEIRAS").setString("Nyugat");
        t.field("FOTO").setPicture(green);
        QVERIFY(t.post());
        MasterDataFixture::store(t, {"NEV"}, {"Csáth Géza"});
        QVERIFY(t.findKey("Babits Mihály"));
        TForm7& list = f.windows->authors();
        list.show();
        QCOMPARE(list.photoBox()->image().size(), QSize(300, 150));
        QCOMPARE(list.memo()->toPlainText(), QStringLiteral("Nyugat"));
        QCOMPARE(list.countDisplay().countText(), QStringLiteral("2"));
        t.next();
        QVERIFY(list.photoBox()->isEmpty());
        QCOMPARE(list.memo()->toPlainText(), QString());
        t.first();
        QCOMPARE(list.photoBox()->image().pixelColor(10, 10), QColor(Qt::green));

        if (const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR"); !dir.isEmpty())
            list.grab().save(dir + "/author-list.png");
        // The portrait is painted in the box, scaled into it.
        const QImage shot = list.photoBox()->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::green));

        list.finish();
        t.next();
        QVERIFY(!list.photoBox()->isEmpty());  // no longer followed

        TForm8& add = f.windows->newAuthor();
        add.show();
        add.form().setText("NEV", "Kosztolányi Dezső");
        add.form().setText("SZUL_HELY", "Szabadka");
        add.form().setText("SZUL_EV", "1885");
        add.form().setText("LEIRAS", "Édes Anna");
        f.dialogs->answerFile(jpeg(QSize(200, 150), Qt::darkCyan));
        add.loadPhoto();
        if (const QString dir = qEnvironmentVariable("POLCARO_SCREENSHOT_DIR"); !dir.isEmpty())
            add.grab().save(dir + "/new-author.png");
        add.finish();
    }
};

QTEST_MAIN(AuthorsTest)
#include "tst_Authors.moc"
