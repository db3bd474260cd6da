// The lending window: choosing a book, the borrower fields, the checks of "Tárol" in their order,
// the membership validity, the lending sheet, the counters, and a book lent meanwhile by another
// workstation.
#include "LendingFixture.h"
#include "lending/LendingSheet.h"
#include "ui/DatasetGrid.h"
#include "ui/RecordCountDisplay.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::lending;
using test::Book;

namespace {
const QString kSheetQuestion = QStringLiteral("Kíván nyomtatni kölcsönzési lapot ?");
const QString kNow = QStringLiteral("2024.05.17 10:30:00");
}  // namespace

class LendingWindowTest : public QObject {
    Q_OBJECT
    test::LendingFixture f;

    TForm27& w() { return f.windows->lendingWindow(); }
    // The lending window over the lending list, as the program opens it.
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
    void setBorrower(const QString& entry, const QString& number) {
        w().borrower()->setEditText(entry);
        w().membershipNumber()->setText(number);
    }
    QStringList gridTitles() const {
        QStringList titles;
        for (int r = 0; r < f.dm->tbl_Konyv.recordCount(); ++r)
            titles << f.dm->tbl_Konyv.valueAt(r, "CIM").toString();
        return titles;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lending_window")); }
    void init() {
        f.start();
        f.addBook({QStringLiteral("Egri csillagok"), QStringLiteral("Gárdonyi Géza")});
        f.addBook({QStringLiteral("Bánk bán"), QStringLiteral("Katona József")});
        f.addBook({QStringLiteral("Kint lévő"), {}, {}, true});
        f.addBook({QStringLiteral("Selejtezett"), {}, {}, false, true});
        f.addPerson(QStringLiteral("Kiss Anna"), QStringLiteral("A0000000001"),
                    QStringLiteral("2030.01.01"));
    }
    void cleanup() {
        w().hide();
        f.windows->lendingList().hide();
        QVERIFY2(f.stop(), "an answer queued by the test was not asked for");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // On showing: the books neither lent nor discarded, counters, take-away time now; closing
    // restores the book filter.
    void showingAndClosing() {
        f.addLending({QStringLiteral("Kint lévő")});
        f.open();
        f.dm->tbl_Konyv.restoreFilterState({QStringLiteral("SZERZO = 'Gárdonyi Géza'"), true});
        f.windows->lendingList().show();
        w().show();
        QCOMPARE(gridTitles(), (QStringList{"Bánk bán", "Egri csillagok"}));
        QCOMPARE(w().bookCount().countText(), QStringLiteral("2"));
        QCOMPARE(w().lendingCount().countText(), QStringLiteral("1"));
        QCOMPARE(w().takeAwayTime()->text(), kNow);
        QCOMPARE(w().chosenTitle()->text(), QString());
        w().hide();
        QCOMPARE(f.dm->tbl_Konyv.filter(), QStringLiteral("SZERZO = 'Gárdonyi Géza'"));
        QVERIFY(f.dm->tbl_Konyv.isFiltered());
    }

    // The name part of the borrower entry is what is looked up and stored.
    void borrowerNamePart_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stored");
        QTest::newRow("entry from the list") << "Kiss Anna - A0000000001"
                                             << "Kiss Anna";
        QTest::newRow("typed name") << "Kiss Anna"
                                    << "Kiss Anna";
        QTest::newRow("name with a hyphen") << "Kiss-Szabó Éva - B12"
                                            << "Kiss-Szabó Éva";
    }
    void borrowerNamePart() {
        QFETCH(QString, entry);
        QFETCH(QString, stored);
        f.addPerson(QStringLiteral("Kiss-Szabó Éva"), QStringLiteral("B12"));
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        setBorrower(entry, QStringLiteral("A0000000001"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.value("SELECT KINEK_NEV FROM Kolcsonzes").toString(), stored);
    }

    // The membership expires on the day TAGS_ERV names; empty never expires; a text that is not
    // a date stops the store with the conversion error.
    void membershipValidity_data() {
        QTest::addColumn<QString>("validity");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blank") << QString("") << true;
        QTest::newRow("tomorrow") << "2024.05.18" << true;
        QTest::newRow("today") << "2024.05.17" << false;
        QTest::newRow("yesterday") << "2024.05.16" << false;
    }
    void membershipValidity() {
        QFETCH(QString, validity);
        QFETCH(bool, accepted);
        f.addPerson(QStringLiteral("Nagy Béla"), QStringLiteral("B1"), validity);
        openWindows();
        chooseTitle(QStringLiteral("Bánk bán"));
        setBorrower(QStringLiteral("Nagy Béla - B1"), QStringLiteral("B1"));
        if (accepted) f.dialogs->answerNo();
        QCOMPARE(w().store(), accepted);
        QCOMPARE(f.lendingRows(), accepted ? 1 : 0);
        if (!accepted)
            QCOMPARE(
                f.dialogs->messages().last(),
                QString("A kölcsönző személy tagságának érvényessége lejárt (" + validity + ") !"));
        QCOMPARE(f.bookLent(QStringLiteral("Bánk bán")), accepted);
    }
    void validityThatIsNoDate() {
        f.addPerson(QStringLiteral("Nagy Béla"), QStringLiteral("B1"), QStringLiteral("2025.  ."));
        openWindows();
        chooseTitle(QStringLiteral("Bánk bán"));
        setBorrower(QStringLiteral("Nagy Béla"), QStringLiteral("B1"));
        QVERIFY_THROWS_EXCEPTION(std::exception, w().store());
        QCOMPARE(f.lendingRows(), 0);
    }

    // The checks of "Tárol" in their order; each keeps the input and stores nothing.
    void refusals_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("takeAway");
        QTest::addColumn<QString>("message");
        const QString ok = QStringLiteral("2019.07.21 09:05:03");
        QTest::newRow("no book") << ""
                                 << ""
                                 << ""
                                 << "A könyv címe nincs megadva !";
        QTest::newRow("no name") << "Bánk bán"
                                 << "  "
                                 << ""
                                 << "A kölcsönző személy neve nincs megadva !";
        QTest::newRow("no time") << "Bánk bán"
                                 << "Kiss Anna"
                                 << "   "
                                 << "Az elvitel időpontja nincs megadva !";
        QTest::newRow("thirteenth month") << "Bánk bán"
                                          << "Kiss Anna"
                                          << "2019.13.21 09:05:03"
                                          << "Hibás az elvitel időpontja (YYYY.MM.DD HH:MM:SS) !";
        QTest::newRow("no seconds") << "Bánk bán"
                                    << "Kiss Anna"
                                    << "2019.07.21 09:05"
                                    << "Hibás az elvitel időpontja (YYYY.MM.DD HH:MM:SS) !";
        QTest::newRow("unknown person") << "Bánk bán"
                                        << "kiss anna - A0000000001" << ok
                                        << "Nem található a kölcsönző személy az adatállományban !";
    }
    void refusals() {
        QFETCH(QString, title);
        QFETCH(QString, entry);
        QFETCH(QString, takeAway);
        QFETCH(QString, message);
        openWindows();
        if (!title.isEmpty()) chooseTitle(title);
        setBorrower(entry, QStringLiteral("A0000000001"));
        w().takeAwayTime()->setText(takeAway);
        w().notes()->setPlainText(QStringLiteral("megjegyzés"));
        QVERIFY(!w().store());
        QCOMPARE(f.dialogs->messages(), QStringList{message});
        QCOMPARE(f.lendingRows(), 0);
        QCOMPARE(w().chosenTitle()->text(), title);
        QCOMPARE(w().borrower()->currentText(), entry);
        QCOMPARE(w().takeAwayTime()->text(), takeAway);
        QCOMPARE(w().notes()->toPlainText(), QStringLiteral("megjegyzés"));
    }

    // The take-away time is stored as typed (CHAR drops only trailing blanks); the other
    // written forms are accepted.
    void takeAwayTimeAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("written form") << "2019.07.21 09:05:03"
                                      << "2019.07.21 09:05:03";
        QTest::newRow("blanks around") << "  2019.07.21 09:05:03 "
                                       << "  2019.07.21 09:05:03";
        QTest::newRow("regional form") << "2019.07.21. 9:05:03"
                                       << "2019.07.21. 9:05:03";
    }
    void takeAwayTimeAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        setBorrower(QStringLiteral("Kiss Anna - A0000000001"), QStringLiteral("A0000000001"));
        w().takeAwayTime()->setText(typed);
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.value("SELECT ELVITEL_DATIDOP FROM Kolcsonzes").toString(), stored);
    }

    // Choosing twice chooses and releases: the second press clears the chosen book and the
    // condition only. An empty list chooses nothing.
    void chooseAndRelease() {
        openWindows();
        setBorrower(QStringLiteral("Kiss Anna - A0000000001"), QStringLiteral("A0000000001"));
        w().notes()->setPlainText(QStringLiteral("jegyzet"));
        chooseTitle(QStringLiteral("Egri csillagok"));
        QCOMPARE(w().chosenAuthor()->text(), QStringLiteral("Gárdonyi Géza"));
        QCOMPARE(w().chosenEdition()->text(), QStringLiteral("2. kiadás"));
        QCOMPARE(w().condition()->text(), QStringLiteral("jó"));
        QVERIFY(f.dm->tbl_Konyv.isEditing());
        w().choose();
        for (QLineEdit* e : {w().chosenTitle(), w().chosenAuthor(), w().chosenIsbn(),
                             w().chosenEdition(), w().condition()})
            QCOMPARE(e->text(), QString());
        QVERIFY(!f.dm->tbl_Konyv.isEditing());
        QCOMPARE(w().borrower()->currentText(), QStringLiteral("Kiss Anna - A0000000001"));
        QCOMPARE(w().membershipNumber()->text(), QStringLiteral("A0000000001"));
        QCOMPARE(w().notes()->toPlainText(), QStringLiteral("jegyzet"));
        QCOMPARE(w().takeAwayTime()->text(), kNow);

        f.sql(QStringLiteral("UPDATE Konyv SET KVE = 1"));
        w().choose();
        QCOMPARE(f.dialogs->messages(), QStringList{"A könyv nem választható !"});
        QCOMPARE(f.dm->tbl_Konyv.recordCount(), 0);
    }

    // The book chosen is the one lent, wherever the title search moved the grid since; after the
    // store it has left the grid, the counters show it, and every field is reset.
    void storeLendsTheChosenBook() {
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        w().titleSearch()->setText(QStringLiteral("bá"));
        QCOMPARE(f.dm->tbl_Konyv.field("CIM").asString(), QStringLiteral("Bánk bán"));
        setBorrower(QStringLiteral("Kiss Anna - A0000000001"), QStringLiteral("A0000000001"));
        w().condition()->setText(QStringLiteral("gerinc sérült"));
        w().notes()->setPlainText(QStringLiteral("első\nmásodik"));
        QCOMPARE(w().bookCount().countText(), QStringLiteral("2"));
        QCOMPARE(w().lendingCount().countText(), QStringLiteral("0"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.dialogs->questions(), QStringList{kSheetQuestion});
        QCOMPARE(f.value("SELECT CONCAT_WS('|', KONYV_CIM, KONYV_SZERZO, ELVITEL_ALLAPOT, EGYEB, "
                         "KINEK_TAGS_SZAM) FROM Kolcsonzes")
                     .toString(),
                 QStringLiteral("Egri csillagok|Gárdonyi Géza|gerinc sérült|első\r\nmásodik|"
                                "A0000000001"));
        QVERIFY(f.bookLent(QStringLiteral("Egri csillagok")));
        QVERIFY(!f.bookLent(QStringLiteral("Bánk bán")));
        QCOMPARE(gridTitles(), QStringList{"Bánk bán"});
        QCOMPARE(w().bookCount().countText(), QStringLiteral("1"));
        QCOMPARE(w().lendingCount().countText(), QStringLiteral("1"));
        QCOMPARE(f.windows->lendingList().countDisplay().countText(), QStringLiteral("1"));
        for (QLineEdit* e :
             {w().chosenTitle(), w().membershipNumber(), w().condition(), w().titleSearch()})
            QCOMPARE(e->text(), QString());
        QCOMPARE(w().borrower()->currentText(), QString());
        QCOMPARE(w().notes()->toPlainText(), QString());
        QCOMPARE(w().takeAwayTime()->text(), kNow);
    }

    // After a store the book grid and the lending list's view hold what reading them anew
    // gives: the lent copy has left the books (the other row of its title stays, to be lent on
    // its own) and its lending has joined the view (an older cancelled lending of the title
    // stays out of it), whichever order the search field set.
    void storeShowsWhatAFullReadShows_data() {
        QTest::addColumn<bool>("byIsbn");
        QTest::newRow("books by title") << false;
        QTest::newRow("books by ISBN") << true;
    }
    void storeShowsWhatAFullReadShows() {
        QFETCH(bool, byIsbn);
        f.addBook({QStringLiteral("Egri csillagok"), QStringLiteral("Gárdonyi Géza"),
                   QStringLiteral("963-00-0000-9")});
        f.addBook({QStringLiteral("Abigél"), QStringLiteral("Szabó Magda"),
                   QStringLiteral("963-00-0000-5")});
        f.addLending({QStringLiteral("Egri csillagok"),
                      QStringLiteral("Kiss Anna"),
                      QStringLiteral("A0000000001"),
                      QStringLiteral("2024.03.01 10:00:00"),
                      {},
                      true});
        // No two books share an ISBN, so the ISBN order has no ties to settle.
        f.sql(QStringLiteral("UPDATE Konyv SET ISBN = '963-00-0000-3' WHERE CIM = 'Bánk bán'"));
        f.addLending({QStringLiteral("Kint lévő")});
        f.addLending({QStringLiteral("Abigél"), QStringLiteral("Kiss Anna"),
                      QStringLiteral("A0000000001"), QStringLiteral("2024.02.01 10:00:00"),
                      QStringLiteral("2024.02.10 10:00:00")});
        openWindows();
        if (byIsbn) {
            w().isbnSearch()->setText(QStringLiteral("963-00-0000-9"));
            w().choose();
            QCOMPARE(w().chosenTitle()->text(), QStringLiteral("Egri csillagok"));
        } else {
            chooseTitle(QStringLiteral("Egri csillagok"));
        }
        setBorrower(QStringLiteral("Kiss Anna - A0000000001"), QStringLiteral("A0000000001"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.differenceFromFullRead(f.dm->tbl_Konyv), QString());
        QCOMPARE(f.differenceFromFullRead(f.dm->tbl_Kolcsonzes), QString());
        QCOMPARE(gridTitles().count(QStringLiteral("Egri csillagok")), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM Konyv WHERE KVE = 1 AND CIM = "
                                        "'Egri csillagok'")),
                 1);
        QCOMPARE(w().bookCount().countText(), QStringLiteral("3"));
        QCOMPARE(w().lendingCount().countText(), QStringLiteral("3"));
        QCOMPARE(f.windows->lendingList().countDisplay().countText(), QStringLiteral("3"));
    }

    // Another workstation lent the chosen book meanwhile: the sheet may have been shown, but
    // the lending is refused and nothing is stored.
    void bookLentMeanwhile() {
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        setBorrower(QStringLiteral("Kiss Anna - A0000000001"), QStringLiteral("A0000000001"));
        f.sql(QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = 'Egri csillagok'"));
        f.dialogs->answerYes();
        QVERIFY(!w().store());
        QCOMPARE(f.previewer->count(), 1);
        QCOMPARE(f.dialogs->messages(), QStringList{"A könyv már kölcsönözve van !"});
        QCOMPARE(f.lendingRows(), 0);
        QCOMPARE(w().chosenTitle()->text(), QStringLiteral("Egri csillagok"));
    }

    // The book held by another workstation's transaction: the store question after the short
    // lock wait; No stores nothing and keeps the input, Yes once the lock is gone lends it.
    void bookLockedElsewhere() {
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        setBorrower(QStringLiteral("Kiss Anna - A0000000001"), QStringLiteral("A0000000001"));
        auto other = f.database->connect();
        auto held = std::make_unique<db::Transaction>(*other);
        other->exec(
            QStringLiteral("SELECT KVE FROM Konyv WHERE CIM = 'Egri csillagok' FOR UPDATE"));
        f.dialogs->answerNo(2);  // no sheet; no retry
        QVERIFY(!w().store());
        QCOMPARE(f.dialogs->questions().last(),
                 QStringLiteral("Adatok kiírása nem sikerült (másik felhasználó zárolta a táblát) "
                                "! Megpróbáljuk újra ?"));
        QCOMPARE(f.lendingRows(), 0);
        QCOMPARE(w().chosenTitle()->text(), QStringLiteral("Egri csillagok"));
        held.reset();
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.lendingRows(), 1);
    }

    // The lending sheet carries the company name, the chosen book, the person's address and
    // telephone and the take-away time.
    void lendingSheet() {
        QVERIFY(f.dm->tbl_Config.writeValue(QStringLiteral("CEG_NEV"),
                                            QStringLiteral("Városi Könyvtár")));
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        setBorrower(QStringLiteral("Kiss Anna - A0000000001"), QStringLiteral("A0000000001"));
        f.dialogs->answerYes();
        QVERIFY(w().store());
        QCOMPARE(f.previewer->count(), 1);
        QCOMPARE(f.previewer->previews()[0].title, QStringLiteral("Kölcsönzési lap"));
        const QStringList texts = f.previewer->lastPages().pages.at(0).textList();
        for (const char* t : {"Városi Könyvtár", "Egri csillagok", "Gárdonyi Géza", "2. kiadás",
                              "1998", "jó", "Kiss Anna", "A0000000001", "Pécs, Fő utca 1.",
                              "72/123-456", "2024.05.17 10:30:00", "Nyitott !!!"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    }

    // Typing a membership number finds the person and fills the name field; leaving the name
    // field fills the number of the person with that exact name.
    void borrowerFields() {
        f.addPerson(QStringLiteral("Nagy Béla"), QStringLiteral("B0000000002"));
        openWindows();
        QCOMPARE(w().borrower()->count(), 2);
        w().membershipNumber()->setFocus();
        QTest::keyClicks(w().membershipNumber(), QStringLiteral("b0"));
        QCOMPARE(w().borrower()->currentText(), QStringLiteral("Nagy Béla - B0000000002"));
        QTest::keyClicks(w().membershipNumber(), QStringLiteral("x"));  // no match: stays
        QCOMPARE(w().borrower()->currentText(), QStringLiteral("Nagy Béla - B0000000002"));
        w().membershipNumber()->clear();
        w().borrower()->setEditText(QStringLiteral("Kiss Anna - akármi"));
        w().borrowerLeft();
        QCOMPARE(w().membershipNumber()->text(), QStringLiteral("A0000000001"));
        w().membershipNumber()->clear();
        w().borrower()->setEditText(QStringLiteral("kiss anna"));  // exact, letter case included
        w().borrowerLeft();
        QCOMPARE(w().membershipNumber()->text(), QString());
    }

    // A person stored while the window is closed joins its borrower list, also the first
    // person of a new installation (whose list started empty), and can be lent to at once.
    void storedPersonJoinsTheList_data() {
        QTest::addColumn<bool>("firstPerson");
        QTest::newRow("another person") << false;
        QTest::newRow("first person of a new installation") << true;
    }
    void storedPersonJoinsTheList() {
        QFETCH(bool, firstPerson);
        if (firstPerson) f.sql(QStringLiteral("DELETE FROM KOSZ"));
        f.open();
        QCOMPARE(w().borrower()->count(), firstPerson ? 0 : 1);
        db::TableDataset& persons = f.dm->tbl_Kosz;
        QVERIFY(persons.append());
        persons.field("NEV").setString(QStringLiteral("Új Ember"));
        persons.field("TAGS_SZAM").setString(QStringLiteral("U1"));
        QVERIFY(persons.post());
        const QString entry = QStringLiteral("Új Ember - U1");
        QCOMPARE(w().borrower()->count(), firstPerson ? 1 : 2);
        QCOMPARE(w().borrower()->itemText(w().borrower()->count() - 1), entry);

        // Chosen from the list, the person borrows a book.
        f.windows->lendingList().show();
        w().show();
        chooseTitle(QStringLiteral("Bánk bán"));
        w().borrower()->setCurrentIndex(w().borrower()->findText(entry));
        w().borrowerLeft();  // leaving the name field fills the number
        QCOMPARE(w().membershipNumber()->text(), QStringLiteral("U1"));
        f.dialogs->answerNo();
        QVERIFY(w().store());
        QCOMPARE(f.value("SELECT CONCAT_WS('|', KINEK_NEV, KINEK_TAGS_SZAM) FROM Kolcsonzes "
                         "WHERE KONYV_CIM = 'Bánk bán'")
                     .toString(),
                 QStringLiteral("Új Ember|U1"));
    }

    // A search field typed into and emptied again takes the grid back to the first book,
    // whichever field it was.
    void emptiedSearchGoesToTheFirstBook_data() {
        QTest::addColumn<bool>("byIsbn");
        QTest::newRow("title") << false;
        QTest::newRow("ISBN") << true;
    }
    void emptiedSearchGoesToTheFirstBook() {
        QFETCH(bool, byIsbn);
        f.addBook({QStringLiteral("Zord idő"), {}, QStringLiteral("963-99-0000-9")});
        openWindows();
        QLineEdit* field = byIsbn ? w().isbnSearch() : w().titleSearch();
        field->setFocus();
        QTest::keyClicks(field, byIsbn ? QStringLiteral("963-99") : QStringLiteral("zo"));
        QCOMPARE(f.dm->tbl_Konyv.field("CIM").asString(), QStringLiteral("Zord idő"));
        QVERIFY(f.dm->tbl_Konyv.currentRow() > 0);
        while (!field->text().isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(f.dm->tbl_Konyv.currentRow(), 0);
        QCOMPARE(w().grid().currentIndex().row(), 0);
    }

    // "Elvet" and the refresh button: counters current, fields reset, the chosen book released.
    void discardAndRefresh() {
        openWindows();
        chooseTitle(QStringLiteral("Egri csillagok"));
        setBorrower(QStringLiteral("Kiss Anna"), QStringLiteral("A0000000001"));
        f.sql(QStringLiteral("UPDATE Konyv SET KVE = 1 WHERE CIM = 'Bánk bán'"));
        w().clearInput();
        QVERIFY(!f.dm->tbl_Konyv.isEditing());
        QCOMPARE(w().chosenTitle()->text(), QString());
        QCOMPARE(w().borrower()->currentText(), QString());
        QCOMPARE(w().membershipNumber()->text(), QString());
        w().refresh();
        QCOMPARE(gridTitles(), QStringList{"Egri csillagok"});
        QCOMPARE(w().bookCount().countText(), QStringLiteral("1"));
    }
};

QTEST_MAIN(LendingWindowTest)
#include "tst_LendingWindow.moc"
