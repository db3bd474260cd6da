// Scanning at the desk: a keyboard-wedge scanner types a code and Enter into the real lending
// and return windows. A card chooses the borrower, a copy code the book; storing keeps a
// scanned borrower, so the next scan lends the next book. In the return window a copy code
// chooses the book's open lending. An unknown code is reported and changes nothing.
#include "../lending/LendingFixture.h"
#include "lending/Circulation.h"
#include "lending/LendingWindow.h"
#include "lending/ReturnWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;

namespace {
const QString kCard = QStringLiteral("B0000000077");
const QString kEntry = QStringLiteral("Kovács Éva - B0000000077");
const QStringList kTitles{QStringLiteral("Egri csillagok"), QStringLiteral("Bánk bán"),
                          QStringLiteral("Az ember tragédiája")};

QString unknownLending(const QString& code) {
    return QStringLiteral("Ismeretlen vonalkód: ") + code +
           QStringLiteral(" (nincs ilyen tagsági számú személy vagy könyv) !");
}
}  // namespace

class ScanningTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    TForm27& lendingWindow() { return f.windows->lendingWindow(); }
    TForm29& returnWindow() { return f.windows->returnWindow(); }

    QString codeOf(const QString& title) const {
        return copyCode(f.value(QStringLiteral("SELECT SOR_AZ FROM Konyv WHERE CIM = ?"), {title})
                            .toLongLong());
    }
    // As a scanner does: the characters as fast key presses, then Enter.
    static void scan(QLineEdit* field, const QString& code) {
        field->setFocus();
        QTest::keyClicks(field, code, Qt::NoModifier, 0);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // What the lending window shows as chosen: book, membership number, borrower entry.
    QStringList chosen() {
        return {lendingWindow().chosenTitle()->text(), lendingWindow().membershipNumber()->text(),
                lendingWindow().borrower()->currentText()};
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("scanning")); }
    void init() {
        f.start();
        for (const QString& t : kTitles) f.addBook({t});
        f.addBook({QStringLiteral("Kint lévő"), {}, {}, true});
        f.addPerson(QStringLiteral("Kovács Éva"), kCard, QStringLiteral("2030.01.01"));
        f.addPerson(QStringLiteral("Nagy Béla"), QStringLiteral("C0000000001"),
                    QStringLiteral("2030.01.01"));
        f.open();
        f.windows->lendingList().show();
    }
    void cleanup() {
        lendingWindow().hide();
        returnWindow().hide();
        f.windows->lendingList().hide();
        QVERIFY2(f.stop(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // The card, then three books, each stored; then the three returned by scanning.
    void lendAndReturnByScanning() {
        lendingWindow().show();
        QLineEdit* field = lendingWindow().barcode();
        scan(field, kCard);
        QCOMPARE(chosen(), (QStringList{QString(), kCard, kEntry}));
        QCOMPARE(field->text(), QString());
        for (const QString& title : kTitles) {
            scan(field, codeOf(title));
            QCOMPARE(chosen(), (QStringList{title, kCard, kEntry}));
            QCOMPARE(lendingWindow().dueDate()->text(), QStringLiteral("2024.06.16"));
            f.dialogs->answerNo();  // no lending sheet
            QVERIFY(lendingWindow().store());
            // The borrower stays for the next book, the book is released.
            QCOMPARE(chosen(), (QStringList{QString(), kCard, kEntry}));
            QVERIFY(field->hasFocus() || !lendingWindow().isActiveWindow());
        }
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes WHERE KINEK_NEV = "
                                        "'Kovács Éva' AND KINEK_TAGS_SZAM = ? AND LEJARAT = "
                                        "'2024-06-16'"),
                         {kCard}),
                 3);
        for (const QString& title : kTitles) QVERIFY(f.bookLent(title));
        lendingWindow().hide();

        returnWindow().show();
        QLineEdit* back = returnWindow().barcode();
        for (const QString& title : {kTitles[1], kTitles[0], kTitles[2]}) {
            scan(back, codeOf(title));
            QCOMPARE(returnWindow().chosenTitle()->text(), title);
            QCOMPARE(returnWindow().borrower()->text(), kEntry);
            f.dialogs->answerNo();  // no return sheet
            QVERIFY(returnWindow().store());
            QVERIFY(!f.bookLent(title));
        }
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Kolcsonzes WHERE "
                                        "VISSZAH_DATIDOP = '2024.05.17 10:30:00'")),
                 3);
    }

    // An unknown code, a code of a book that is out, a book without an open lending: each
    // reported, and what was chosen stays chosen.
    void unknownCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lendingMessage");
        QTest::newRow("no such book") << "K999999999" << unknownLending("K999999999");
        QTest::newRow("no such card") << "X0000000000" << unknownLending("X0000000000");
        QTest::newRow("card of another letter case")
            << "b0000000077" << unknownLending("b0000000077");
        QTest::newRow("book out on loan")
            << "@Kint lévő" << QStringLiteral("A könyv már kölcsönözve van !");
    }
    void unknownCodes() {
        QFETCH(QString, code);
        QFETCH(QString, lendingMessage);
        if (code.startsWith(QLatin1Char('@'))) {
            code = codeOf(code.mid(1));
            f.addLending({QStringLiteral("Kint lévő"), QStringLiteral("Nagy Béla")});
        }
        lendingWindow().show();
        scan(lendingWindow().barcode(), kCard);
        scan(lendingWindow().barcode(), codeOf(kTitles[0]));
        const QStringList before = chosen();
        scan(lendingWindow().barcode(), code);
        QCOMPARE(f.dialogs->messages().last(), lendingMessage);
        QCOMPARE(chosen(), before);
        QCOMPARE(f.lendingRows(), code == codeOf(QStringLiteral("Kint lévő")) ? 1 : 0);
    }

    void unknownReturnCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such book") << "K999999999"
                                      << "Ismeretlen vonalkód: K999999999 (nincs ilyen könyv) !";
        QTest::newRow("a card") << kCard
                                << "Ismeretlen vonalkód: B0000000077 (nincs ilyen könyv) !";
        QTest::newRow("book not out") << "@Bánk bán"
                                      << "A könyvnek nincs nyitott kölcsönzése: Bánk bán !";
    }
    void unknownReturnCodes() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        if (code.startsWith(QLatin1Char('@'))) code = codeOf(code.mid(1));
        f.addLending({QStringLiteral("Kint lévő"), QStringLiteral("Nagy Béla")});
        f.dm->tbl_Kolcsonzes.refresh();
        returnWindow().show();
        scan(returnWindow().barcode(), codeOf(QStringLiteral("Kint lévő")));
        QCOMPARE(returnWindow().chosenTitle()->text(), QStringLiteral("Kint lévő"));
        scan(returnWindow().barcode(), code);
        QCOMPARE(f.dialogs->messages().last(), message);
        QCOMPARE(returnWindow().chosenTitle()->text(), QStringLiteral("Kint lévő"));
        QCOMPARE(f.lendingStates(), (QStringList{"2024.05.01 10:00:00//0"}));
    }
};

QTEST_MAIN(ScanningTest)
#include "tst_Scanning.moc"
