// Two book rows that share one title (two stores of "Abc" with copies, or rows an earlier
// program left): every operation acts on the row the user opened and never on the other one.
// The same cases on a database whose schema steps could not run (no row identities): there an
// operation on the shared title is refused with one message and changes nothing.
#include "BookFixture.h"
#include "database/BookRows.h"
#include "database/RowIdentity.h"
#include "discard/DiscardRun.h"
#include "lending/LendingOperations.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

namespace {

const QString kTitle = QStringLiteral("Abc /1");
// Copy 1 and copy 2 are told apart by their ISBN (no operation here changes it).
const QString kIsbn1 = QStringLiteral("111");
const QString kIsbn2 = QStringLiteral("222");

// A book row as the assertions read it: title, condition, ISBN, lent, discarded.
QString bookRow(const QString& title, const QString& condition, const QString& isbn, int lent,
                int discarded) {
    // For example, copy 1 at the start gives "Abc /1|első|111|0|0".
    return QStringLiteral("%1|%2|%3|%4|%5").arg(title, condition, isbn).arg(lent).arg(discarded);
}
// Both strings are built at program start from the title and ISBN constants, so they must stay
// below them: objects in one source file are initialised from top to bottom.
const QString kCopy1 = bookRow(kTitle, QStringLiteral("első"), kIsbn1, 0, 0);
const QString kCopy2 = bookRow(kTitle, QStringLiteral("második"), kIsbn2, 0, 0);

}  // namespace

// A case picks one of two databases, with or without row identities, inserts its books and opens
// the tables. It then runs one operation through a window or an operation class and compares the
// complete book and lending tables with the expected rows. Comparing whole tables is what shows
// that the other copy stayed untouched; it also means that a case needs both tables empty when it
// begins.
class DuplicateTitlesTest : public QObject {
    Q_OBJECT
    BookFixture f;
    // Created once and shared by all cases; forIdentity() hands out the one a case asks for, and
    // the fixture gives it back in cleanup().
    test::IdentityDatabases databases_;

    // Reads through the admin connection and not through the dataset, so the result is what is
    // stored and not what an open edit holds. Sorting by ISBN puts copy 1 before copy 2 whatever
    // their titles have become, and NULL flags read as 0.
    QStringList bookRows() const {
        QSqlQuery q = f.database->admin().exec(QStringLiteral(
            "SELECT CIM, ALLAPOT, ISBN, COALESCE(KVE, 0), COALESCE(SVE, 0) FROM Konyv "
            "ORDER BY ISBN"));
        QStringList out;
        while (q.next())
            out << bookRow(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toInt(), q.value(4).toInt());
        return out;
    }
    // Every lending: title, its book's ISBN where it names a book row, returned, cancelled,
    // discarded.
    QStringList lendingRows(bool identity) const {
        // With identities, the lending's KONYV_SOR_AZ is followed to the book row and its ISBN
        // shown. Without them the statement must not name these columns, so a literal NULL takes
        // their place and comes out as "-". A lending of copy 1 reads "Abc /1|111||0|0" in the
        // first case and "Abc /1|-||0|0" in the second.
        const QString book = identity ? QStringLiteral(
                                            "(SELECT ISBN FROM Konyv WHERE Konyv.SOR_AZ = "
                                            "Kolcsonzes.KONYV_SOR_AZ)")
                                      : QStringLiteral("NULL");
        // The take-away times are written year first with fixed widths, so sorting them as text is
        // sorting by time: the loan of 2024.05.01 comes before that of 2024.05.02.
        QSqlQuery q = f.database->admin().exec(
            QStringLiteral("SELECT KONYV_CIM, COALESCE(%1, '-'), COALESCE(VISSZAH_DATIDOP, ''), "
                           "COALESCE(STORNVA, 0), COALESCE(SELEJTEZVE, 0) FROM Kolcsonzes "
                           "ORDER BY ELVITEL_DATIDOP")
                .arg(book));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toInt());
        return out;
    }

    // The row of the copy with `isbn` in the book dataset, made current.
    int goToCopy(const QString& isbn) {
        db::TableDataset& t = f.dm->tbl_Konyv;
        t.refresh();
        for (int row = 0; row < t.recordCount(); ++row)
            if (t.valueAt(row, QStringLiteral("ISBN")).toString() == isbn) {
                if (!t.setCurrentRow(row)) qFatal("cannot move");
                return row;
            }
        qFatal("no copy %s", qPrintable(isbn));
    }

    // The order matters: the copy is made current, its record put into edit state, and only then
    // is the window shown. The window belongs to the fixture; the caller gets a reference to it.
    TForm25& openInModifyWindow(const QString& isbn) {
        goToCopy(isbn);
        if (!f.dm->tbl_Konyv.edit()) qFatal("no edit");
        TForm25& w = f.windows->modifyBook();
        w.show();
        return w;
    }

    // Lends the copy as the lending window does: the chosen row's identity and title.
    lending::LendOutcome lend(const QString& isbn, const QString& takeAway) {
        const int row = goToCopy(isbn);
        lending::LendingRecord r;
        r.borrowerName = QStringLiteral("Kiss Anna");
        r.membershipNumber = QStringLiteral("A1");
        r.title = kTitle;
        r.takeAwayTime = takeAway;
        // Title and borrower are the same for both copies, so this identity is what tells the
        // operation which of them is meant. It is taken from the row goToCopy() has just found,
        // with no refresh in between.
        r.bookId = f.dm->tbl_Konyv.rowIdAt(row);
        return lending::Lending(f.dm->UniConnection2).run(r);
    }

    // Both copies out on loan: through the lending operation where the rows have identities,
    // else as an earlier program left them (the rows written directly).
    void lendBoth(bool identity) {
        if (identity) {
            QVERIFY(lend(kIsbn1, QStringLiteral("2024.05.01 10:00:00")) ==
                    lending::LendOutcome::Lent);
            QVERIFY(lend(kIsbn2, QStringLiteral("2024.05.02 10:00:00")) ==
                    lending::LendOutcome::Lent);
            return;
        }
        for (const char* time : {"2024.05.01 10:00:00", "2024.05.02 10:00:00"})
            f.exec(QStringLiteral("INSERT INTO Kolcsonzes (KINEK_NEV, KONYV_CIM, "
                                  "ELVITEL_DATIDOP, VISSZAH_DATIDOP, STORNVA, SELEJTEZVE) "
                                  "VALUES ('Kiss Anna', ?, ?, '', 0, 0)"),
                   {kTitle, QString::fromLatin1(time)});
        // Without a WHERE clause this marks every book as lent, which is right here because the
        // two copies are the only rows.
        f.exec(QStringLiteral("UPDATE Konyv SET KVE = 1"));
    }

    // The lendings dataset at the lending taken away at `takeAway`.
    db::TableDataset& goToLending(const QString& takeAway) {
        db::TableDataset& l = f.dm->tbl_Kolcsonzes;
        l.refresh();
        const int row = l.rowOf({QStringLiteral("ELVITEL_DATIDOP")}, {takeAway});
        if (row < 0 || !l.setCurrentRow(row)) qFatal("no lending %s", qPrintable(takeAway));
        return l;
    }

private Q_SLOTS:
    void initTestCase() { databases_.create(QStringLiteral("dupl")); }
    void cleanup() {
        // The pointer is checked because cleanup() also runs after a case that ended before there
        // were any windows.
        if (f.windows) f.windows->modifyBook().hide();
        QVERIFY2(f.giveBack(), "a queued answer was not used");
    }
    void cleanupTestCase() { databases_.drop(); }

    void twoCopiesOfOneTitle_data() {
        QTest::addColumn<bool>("identity");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QStringList>("lendings");
        QTest::addColumn<QStringList>("messages");

        const QString refused = db::ambiguousTitleMessage(kTitle);
        // The fields are title, ISBN of the linked book, return time, cancelled and discarded; the
        // empty third field means the book is still out.
        const QString lent1 = QStringLiteral("Abc /1|111||0|0");
        const QString lent2 = QStringLiteral("Abc /1|222||0|0");
        const QString oldLent = QStringLiteral("Abc /1|-||0|0");

        QTest::newRow("retitle copy 2")
            << true << "retitle copy 2"
            << QStringList{kCopy1, bookRow(QStringLiteral("Abc /1 b"), QStringLiteral("második"),
                                           kIsbn2, 0, 0)}
            << QStringList{} << QStringList{QStringLiteral("Cím módosítás megtörtént !")};
        QTest::newRow("modify copy 1")
            << true << "modify copy 1"
            << QStringList{bookRow(kTitle, QStringLiteral("javított"), kIsbn1, 0, 0), kCopy2}
            << QStringList{} << QStringList{QStringLiteral("Adatok tárolása megtörtént !")};
        // No message is expected, because the lending operation is called directly and its outcome
        // checked in the helper.
        QTest::newRow("lend copy 1 then copy 2")
            << true << "lend both"
            << QStringList{bookRow(kTitle, QStringLiteral("első"), kIsbn1, 1, 0),
                           bookRow(kTitle, QStringLiteral("második"), kIsbn2, 1, 0)}
            << QStringList{lent1, lent2} << QStringList{};
        // Both copies are lent first. Returning copy 1 clears its lent flag, so its row equals the
        // start state again, and writes the return time into its lending; copy 2 stays lent.
        QTest::newRow("return copy 1")
            << true << "return copy 1"
            << QStringList{kCopy1, bookRow(kTitle, QStringLiteral("második"), kIsbn2, 1, 0)}
            << QStringList{QStringLiteral("Abc /1|111|2024.05.10 12:00:00|0|0"), lent2}
            << QStringList{};
        // Cancelling clears the lent flag of copy 2 and sets the cancelled flag of its lending,
        // while the return time stays empty.
        QTest::newRow("cancel copy 2")
            << true << "cancel copy 2"
            << QStringList{bookRow(kTitle, QStringLiteral("első"), kIsbn1, 1, 0), kCopy2}
            << QStringList{lent1, QStringLiteral("Abc /1|222||1|0")} << QStringList{};
        QTest::newRow("discard copy 2")
            << true << "discard copy 2"
            << QStringList{kCopy1, bookRow(kTitle, QStringLiteral("második"), kIsbn2, 0, 1)}
            << QStringList{} << QStringList{};

        QTest::newRow("no identity: retitle copy 2")
            << false << "retitle copy 2" << QStringList{kCopy1, kCopy2} << QStringList{}
            << QStringList{refused};
        QTest::newRow("no identity: modify copy 1")
            << false << "modify copy 1" << QStringList{kCopy1, kCopy2} << QStringList{}
            << QStringList{refused};
        QTest::newRow("no identity: lend copy 1")
            << false << "lend copy 1" << QStringList{kCopy1, kCopy2} << QStringList{}
            << QStringList{};
        // Both books stay lent and both lendings open: the refused return must not write into
        // either table.
        QTest::newRow("no identity: return copy 1")
            << false << "return copy 1"
            << QStringList{bookRow(kTitle, QStringLiteral("első"), kIsbn1, 1, 0),
                           bookRow(kTitle, QStringLiteral("második"), kIsbn2, 1, 0)}
            << QStringList{oldLent, oldLent} << QStringList{refused};
        QTest::newRow("no identity: cancel copy 2")
            << false << "cancel copy 2"
            << QStringList{bookRow(kTitle, QStringLiteral("első"), kIsbn1, 1, 0),
                           bookRow(kTitle, QStringLiteral("második"), kIsbn2, 1, 0)}
            << QStringList{oldLent, oldLent} << QStringList{refused};
        // A refused discard shows in the run's total of 0; no message is expected for it.
        QTest::newRow("no identity: discard copy 2")
            << false << "discard copy 2" << QStringList{kCopy1, kCopy2} << QStringList{}
            << QStringList{};
    }
    void twoCopiesOfOneTitle() {
        QFETCH(bool, identity);
        QFETCH(QString, operation);
        QFETCH(QStringList, books);
        QFETCH(QStringList, lendings);
        QFETCH(QStringList, messages);

        f.startOn(databases_.forIdentity(identity));
        // The values decide the discard cases: copy 1 is worth 100 and copy 2 is worth 0, so the
        // condition "value = 0" selects copy 2 alone.
        f.insertBook({{"CIM", kTitle},
                      {"ALLAPOT", "első"},
                      {"ISBN", kIsbn1},
                      {"ERTEK", 100.0},
                      {"SVE", 0},
                      {"KVE", 0}});
        f.insertBook({{"CIM", kTitle},
                      {"ALLAPOT", "második"},
                      {"ISBN", kIsbn2},
                      {"ERTEK", 0.0},
                      {"SVE", 0},
                      {"KVE", 0}});
        // The tables are opened after the inserts, so the datasets already hold both copies.
        f.openTables();
        // Makes sure the case runs on the kind of database it names; otherwise the expected
        // refusals or successes would say nothing about row identities.
        QCOMPARE(f.dm->tbl_Konyv.hasRowIdentity(), identity);

        // Each operation name in the data rows needs its branch here, spelled the same way, since
        // a name without one runs nothing.
        if (operation == QLatin1String("retitle copy 2")) {
            TForm25& w = openInModifyWindow(kIsbn2);
            f.dialogs->answerPrompt(QStringLiteral("Abc /1 b"));
            // `identity` doubles as the expected result: the operation succeeds exactly where the
            // rows can be told apart.
            QCOMPARE(w.retitle(), identity);
        } else if (operation == QLatin1String("modify copy 1")) {
            TForm25& w = openInModifyWindow(kIsbn1);
            w.form().setText(QStringLiteral("ALLAPOT"), QStringLiteral("javított"));
            QCOMPARE(w.store(), identity);
        } else if (operation == QLatin1String("lend both")) {
            lendBoth(true);
        } else if (operation == QLatin1String("lend copy 1")) {
            // Without an identity the lending has just the shared title to go by, and that fits
            // two rows.
            QVERIFY(lend(kIsbn1, QStringLiteral("2024.05.01 10:00:00")) ==
                    lending::LendOutcome::Ambiguous);
        } else if (operation == QLatin1String("return copy 1")) {
            lendBoth(identity);
            lending::ReturnRecord r{QStringLiteral("2024.05.10 12:00:00"), {}, {}};
            lending::Return ret(goToLending(QStringLiteral("2024.05.01 10:00:00")));
            QCOMPARE(ret.run(r), identity);
            // The operation returns its refusal as text and does not show it. Passing it to the
            // dialogs lets the comparison of messages at the end cover this case too.
            if (!identity) f.dialogs->attention(ret.refusal());
        } else if (operation == QLatin1String("cancel copy 2")) {
            lendBoth(identity);
            lending::Cancellation cancel(goToLending(QStringLiteral("2024.05.02 10:00:00")));
            QCOMPARE(cancel.run(), identity);
            if (!identity) f.dialogs->attention(cancel.refusal());
        } else if (operation == QLatin1String("discard copy 2")) {
            discard::DiscardConditions byValue;
            byValue.byValue = true;
            byValue.valueRelation = QStringLiteral("=");
            byValue.valueNumber = QStringLiteral("0");
            discard::DiscardRun run(*f.dm, *f.dialogs);
            const auto totals = run.run(byValue, QString());
            // The result may be empty, so it is checked before its count is read.
            QVERIFY(totals);
            QCOMPARE(totals->count, identity ? 1 : 0);
        }

        QCOMPARE(bookRows(), books);
        QCOMPARE(lendingRows(identity), lendings);
        QCOMPARE(f.dialogs->messages(), messages);
    }

    // The maintenance list's toggle shows only the titles held by more than one row.
    void listShowsOnlySharedTitles() {
        f.startOn(databases_.forIdentity(true));
        // "abc /1" differs from the shared title in letter case alone and must not count as a
        // third holder. Of the five rows, two are therefore shown while the toggle is on, and all
        // five again once it is off.
        for (const char* title : {"Abc /1", "Abc /1", "Abc /2", "abc /1", "Egyedi"})
            f.insertBook({{"CIM", QString::fromUtf8(title)}});
        f.openTables();
        db::TableDataset& t = f.dm->tbl_Konyv;
        QCOMPARE(t.recordCount(), 5);
        f.windows->bookList().showDuplicateTitles(true);
        QStringList shown;
        for (int row = 0; row < t.recordCount(); ++row)
            shown << t.valueAt(row, QStringLiteral("CIM")).toString();
        QCOMPARE(shown, (QStringList{"Abc /1", "Abc /1"}));
        f.windows->bookList().showDuplicateTitles(false);
        QCOMPARE(t.recordCount(), 5);
    }
    void openedBookGoneMeanwhile_data() {
        QTest::addColumn<bool>("identity");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QStringList>("books");
        const QString neighbour =
            bookRow(QStringLiteral("Abc /2"), QStringLiteral("második"), kIsbn2, 0, 0);
        // Two modes times two events give four cases. The neighbour must come out unchanged in all
        // of them.
        for (const bool identity : {true, false}) {
            const char* mode = identity ? "identity" : "no identity";
            QTest::addRow("%s: deleted", mode)
                << identity << QStringLiteral("DELETE FROM Konyv WHERE ISBN = '111'")
                << QStringList{neighbour};
            // The row still exists here, and in one mode its identity too, yet the window must
            // treat the book as gone. The expected row has the new title and its old condition.
            QTest::addRow("%s: retitled", mode)
                << identity << QStringLiteral("UPDATE Konyv SET CIM = 'Más' WHERE ISBN = '111'")
                << QStringList{bookRow(QStringLiteral("Más"), QStringLiteral("első"), kIsbn1, 0, 0),
                               neighbour};
        }
    }
    // The modify window's book is removed or retitled on another workstation; the user has the
    // rows read again and stores once more: the window says the book is gone and writes nothing,
    // least of all into the row that now stands where the book stood.
    void openedBookGoneMeanwhile() {
        QFETCH(bool, identity);
        QFETCH(QString, elsewhere);
        QFETCH(QStringList, books);
        f.startOn(databases_.forIdentity(identity));
        f.insertBook(
            {{"CIM", "Abc /1"}, {"ALLAPOT", "első"}, {"ISBN", kIsbn1}, {"SVE", 0}, {"KVE", 0}});
        f.insertBook(
            {{"CIM", "Abc /2"}, {"ALLAPOT", "második"}, {"ISBN", kIsbn2}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
        // The book has to be open in the window before the other workstation's statement runs; in
        // the opposite order the window would simply open the changed data.
        TForm25& w = openInModifyWindow(kIsbn1);
        f.exec(elsewhere);
        w.form().setText(QStringLiteral("ALLAPOT"), QStringLiteral("felülírná"));
        f.dialogs->answerYes();  // the changed-meanwhile question: read the rows again
        // The first attempt notices the change, asks its one question and stores nothing. The
        // second has no answer queued, must not ask again and ends with the message that the book
        // is gone.
        QVERIFY(!w.store());
        QCOMPARE(f.dialogs->questions().size(), 1);
        QVERIFY(!w.store());
        QCOMPARE(f.dialogs->messages(), QStringList{BookStore::goneMessage()});
        // The condition typed into the window must appear in no row, neither in the opened book's
        // nor in its neighbour's.
        QCOMPARE(bookRows(), books);
    }
};

QTEST_MAIN(DuplicateTitlesTest)
#include "tst_DuplicateTitles.moc"
