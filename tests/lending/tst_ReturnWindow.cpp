// The return window: the open lendings, choosing and releasing, the checks of "Tárol", the
// return sheet, the counters, and the book's flag after a return.
#include "LendingFixture.h"
#include "lending/LendingSheet.h"
#include "ui/DatasetGrid.h"
#include "ui/RecordCountDisplay.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;
using test::Book;
using test::Lent;

namespace {
const QString kSheetQuestion = QStringLiteral("Kíván nyomtatni visszavételezési lapot ?");
const QString kNow = QStringLiteral("2024.05.17 10:30:00");
}  // namespace

class ReturnWindowTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    void openWindows() {
        f.open();
        f.windows->lendingList().show();
        w().show();
    }
    void chooseTitle(const QString& title) {
        w().titleSearch()->setText(title);
        w().choose();
        QCOMPARE(w().chosenTitle()->text(), title);
    }
    QStringList gridTitles() const {
        QStringList titles;
        for (int r = 0; r < f.dm->tbl_Kolcsonzes.recordCount(); ++r)
            titles << f.dm->tbl_Kolcsonzes.valueAt(r, "KONYV_CIM").toString();
        return titles;
    }
    QString counters() const {
        return w().lentBooksCount().countText() + "/" + w().openLendingsCount().countText();
    }
    TForm29& w() const { return f.windows->returnWindow(); }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_return")); }
    void init() {
        f.start();
        f.addBook({QStringLiteral("Egri csillagok"), QStringLiteral("Gárdonyi Géza"), {}, true});
        f.addBook({QStringLiteral("Bánk bán"), {}, {}, true});
        f.addBook({QStringLiteral("Kint, de selejtezett"), {}, {}, true, true});
        f.addPerson(QStringLiteral("Kiss Anna"), QStringLiteral("A0000000001"));
        f.addLending({QStringLiteral("Egri csillagok")});
        f.addLending({QStringLiteral("Bánk bán"), QStringLiteral("Nagy Béla"), QStringLiteral("B2"),
                      QStringLiteral("2024.05.02 09:00:00")});
        f.addLending({QStringLiteral("Visszahozott"), {}, {}, {}, QStringLiteral("2024.05.03")});
        f.addLending({QStringLiteral("Sztornózott"), {}, {}, {}, {}, true});
    }
    void cleanup() {
        w().hide();
        f.windows->lendingList().hide();
        QVERIFY2(f.stop(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // Only open lendings are listed; both filters are restored on closing.
    void showingAndClosing() {
        openWindows();
        QCOMPARE(gridTitles(), (QStringList{"Bánk bán", "Egri csillagok"}));
        QCOMPARE(counters(), QStringLiteral("2/2"));
        QCOMPARE(w().returnTime()->text(), kNow);
        w().hide();
        QCOMPARE(f.dm->tbl_Kolcsonzes.filter(), TForm26::filterOf(TForm26::View::Normal));
        QCOMPARE(gridTitles(), (QStringList{"Bánk bán", "Egri csillagok", "Visszahozott"}));
    }

    // A return writes its columns into the chosen lending, wherever the grid was moved since,
    // clears the book's flag, and the lending leaves the grid; counters and fields follow.
    void returnTheChosenLending() {
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        QCOMPARE(w().borrower()->text(), QStringLiteral("Kiss Anna - A0000000001"));
        QCOMPARE(w().membershipNumber()->text(), QStringLiteral("A0000000001"));
        QCOMPARE(w().condition()->text(), QStringLiteral("jó"));
        QCOMPARE(w().notes()->toPlainText(), QStringLiteral("megjegyzés"));
        w().titleSearch()->setText(QStringLiteral("bán"));
        QCOMPARE(f.dm->tbl_Kolcsonzes.field("KONYV_CIM").asString(), QStringLiteral("Bánk bán"));
        w().condition()->setText(QStringLiteral("vizes lett"));
        w().returnTime()->setText(QStringLiteral(" 2024.05.17 11:00:00"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.dialogs->questions(), QStringList{kSheetQuestion});
        QCOMPARE(f.value("SELECT CONCAT_WS('|', VISSZAH_DATIDOP, VISSZAH_ALLAPOT, EGYEB) FROM "
                         "Kolcsonzes WHERE KONYV_CIM = 'Egri csillagok'")
                     .toString(),
                 QStringLiteral(" 2024.05.17 11:00:00|vizes lett|megjegyzés"));
        QVERIFY(!f.bookLent(QStringLiteral("Egri csillagok")));
        QVERIFY(f.bookLent(QStringLiteral("Bánk bán")));
        QCOMPARE(gridTitles(), QStringList{"Bánk bán"});
        QCOMPARE(counters(), QStringLiteral("1/1"));
        for (QLineEdit* e :
             {w().chosenTitle(), w().borrower(), w().membershipNumber(), w().condition()})
            QCOMPARE(e->text(), QString());
        QCOMPARE(w().returnTime()->text(), kNow);
        // The book is among those to lend again.
        w().hide();
        f.windows->lendingWindow().show();
        QCOMPARE(f.dm->tbl_Konyv.recordCount(), 1);
        QCOMPARE(f.dm->tbl_Konyv.field("CIM").asString(), QStringLiteral("Egri csillagok"));
        f.windows->lendingWindow().hide();
    }

    // The notes are stored with CR LF line ends, as the book description is; stored ones show
    // in the memo as lines.
    void notesWithCrLf() {
        f.sql(QStringLiteral("UPDATE Kolcsonzes SET EGYEB = ? WHERE KONYV_CIM = 'Egri csillagok'"),
              {QStringLiteral("első sor\r\nmásodik sor")});
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        QCOMPARE(w().notes()->toPlainText(), QStringLiteral("első sor\nmásodik sor"));
        w().notes()->appendPlainText(QStringLiteral("visszahozva"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(
            f.value("SELECT EGYEB FROM Kolcsonzes WHERE KONYV_CIM = 'Egri csillagok'").toString(),
            QStringLiteral("első sor\r\nmásodik sor\r\nvisszahozva"));
    }

    // A search field typed into and emptied again takes the grid back to the first lending.
    void emptiedSearchGoesToTheFirstLending_data() {
        QTest::addColumn<bool>("byTime");
        QTest::newRow("title") << false;
        QTest::newRow("take-away time") << true;
    }
    void emptiedSearchGoesToTheFirstLending() {
        QFETCH(bool, byTime);
        openWindows();
        QLineEdit* field = byTime ? w().timeSearch() : w().titleSearch();
        field->setFocus();
        QTest::keyClicks(field, byTime ? QStringLiteral("2024.05.02") : QStringLiteral("eg"));
        QVERIFY(f.dm->tbl_Kolcsonzes.currentRow() > 0);
        while (!field->text().isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(f.dm->tbl_Kolcsonzes.currentRow(), 0);
        QCOMPARE(w().grid().currentIndex().row(), 0);
    }

    // A lending whose book is already not lent is still closed.
    void bookAlreadyNotLent() {
        f.sql(QStringLiteral("UPDATE Konyv SET KVE = 0 WHERE CIM = 'Egri csillagok'"));
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.count("SELECT COUNT(*) FROM Kolcsonzes WHERE KONYV_CIM = 'Egri csillagok' AND "
                         "IFNULL(VISSZAH_DATIDOP, '') = ''"),
                 0);
        QVERIFY(!f.bookLent(QStringLiteral("Egri csillagok")));
    }

    // The checks of "Tárol", before any question; nothing is stored.
    void refusals_data() {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << false << kNow << "A könyv címe nincs megadva !";
        QTest::newRow("no time") << true << "  "
                                 << "A visszavétel időpontja nincs megadva !";
        QTest::newRow("not a time") << true << "2024.05.32 10:00:00"
                                    << "Hibás a visszavétel időpontja (YYYY.MM.DD HH:MM:SS) !";
    }
    void refusals() {
        QFETCH(bool, choose);
        QFETCH(QString, time);
        QFETCH(QString, message);
        openWindows();
        if (choose) chooseTitle(QStringLiteral("Egri csillagok"));
        w().returnTime()->setText(time);
        QVERIFY(!w().store());
        QCOMPARE(f.dialogs->messages(), QStringList{message});
        QCOMPARE(f.count("SELECT COUNT(*) FROM Kolcsonzes WHERE IFNULL(VISSZAH_DATIDOP, '') = ''"),
                 3);
        QCOMPARE(w().returnTime()->text(), time);
    }

    // A book retitled or deleted since the lending is not found: the return is refused.
    void bookNotFound() {
        f.sql(
            QStringLiteral("UPDATE Konyv SET CIM = 'egri csillagok' WHERE CIM = 'Egri csillagok'"));
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        QVERIFY(!w().store());
        QCOMPARE(f.dialogs->messages(), QStringList{"A könyv adatrekordja nem szerkeszthető !"});
        QCOMPARE(gridTitles().size(), 2);
    }

    // Releasing keeps the name, the number and the notes; choosing another overwrites them.
    void releaseAndChooseAnother() {
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        w().notes()->setPlainText(QStringLiteral("saját"));
        w().choose();
        QVERIFY(!f.dm->tbl_Kolcsonzes.isEditing());
        for (QLineEdit* e :
             {w().chosenTitle(), w().chosenAuthor(), w().chosenIsbn(), w().condition()})
            QCOMPARE(e->text(), QString());
        QCOMPARE(w().borrower()->text(), QStringLiteral("Kiss Anna - A0000000001"));
        QCOMPARE(w().membershipNumber()->text(), QStringLiteral("A0000000001"));
        QCOMPARE(w().notes()->toPlainText(), QStringLiteral("saját"));
        chooseTitle(QStringLiteral("Bánk bán"));
        QCOMPARE(w().borrower()->text(), QStringLiteral("Nagy Béla - B2"));
        QCOMPARE(w().membershipNumber()->text(), QStringLiteral("B2"));
        QCOMPARE(w().notes()->toPlainText(), QStringLiteral("megjegyzés"));
    }

    // After a return the lending grid and the books hold what reading them anew gives: the
    // lending has left the open ones and, under a book filter of the books not lent, the
    // returned book has joined the books.
    void storeShowsWhatAFullReadShows() {
        f.addBook({QStringLiteral("Abigél")});
        f.open();
        f.dm->tbl_Konyv.restoreFilterState({QStringLiteral("KVE = False"), true});
        f.windows->lendingList().show();
        w().show();
        chooseTitle(QStringLiteral("Egri csillagok"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.differenceFromFullRead(f.dm->tbl_Konyv), QString());
        QCOMPARE(f.differenceFromFullRead(f.dm->tbl_Kolcsonzes), QString());
        QVERIFY(f.dm->tbl_Konyv.rowOf("CIM", "Egri csillagok") >= 0);
        QCOMPARE(gridTitles(), QStringList{"Bánk bán"});
        QCOMPARE(counters(), QStringLiteral("1/1"));
    }

    // The lent-books counter after showing, "Elvet", the refresh button and a return.
    void lentBooksCounter() {
        openWindows();
        QCOMPARE(counters(), QStringLiteral("2/2"));
        f.sql(QStringLiteral("UPDATE Konyv SET KVE = 0 WHERE CIM = 'Bánk bán'"));
        w().clearInput();
        QCOMPARE(counters(), QStringLiteral("1/2"));
        f.sql(QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = 'Bánk bán'"));
        f.addLending({QStringLiteral("Harmadik")});
        w().refresh();
        QCOMPARE(counters(), QStringLiteral("2/3"));
        chooseTitle(QStringLiteral("Bánk bán"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(counters(), QStringLiteral("1/2"));
    }

    // The return sheet: the lending as chosen, the book's edition, the person's address by the
    // name part, the times and "Lezárt !!!".
    void returnSheet() {
        QVERIFY(f.dm->tbl_Config.writeValue(QStringLiteral("CEG_NEV"),
                                            QStringLiteral("Városi Könyvtár")));
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        f.dialogs->answerYes();
        QVERIFY(w().store());
        QCOMPARE(f.previewer->count(), 1);
        QCOMPARE(f.previewer->previews()[0].title, QStringLiteral("Visszavételezési lap"));
        const QStringList texts = f.previewer->lastPages().pages.at(0).textList();
        for (const char* t :
             {"Visszavételezési lap", "Városi Könyvtár", "Egri csillagok", "2. kiadás", "1998",
              "Kiss Anna - A0000000001", "A0000000001", "Pécs, Fő utca 1.", "72/123-456",
              "2024.05.01 10:00:00", "2024.05.17 10:30:00", "Lezárt !!!"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    }
};

QTEST_MAIN(ReturnWindowTest)
#include "tst_ReturnWindow.moc"
