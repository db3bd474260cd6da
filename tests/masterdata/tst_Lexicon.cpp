// The lexicon window: every showing lists the whole lexicon; a search looks in headwords and
// explanations alike.
#include "MasterDataFixture.h"

#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using test::MasterDataFixture;

// Runs the lexicon window against a real database and checks what it shows: the listed rows
// through headwords(), the count text and the explanation. Tests insert rows with the admin
// connection before show(), which loads them. A search is started either by search(), which takes
// its text from an answer queued in f.dialogs beforehand, or by searchFor(), which is handed the
// text. No test deletes its rows, yet the expected lists are exact, so tbl_Data has to be empty
// again after each start().
class LexiconTest : public QObject {
    Q_OBJECT
    MasterDataFixture f;

    // Keeps the dataset's row order, so comparing the result checks the sorting as well as the
    // matches.
    QStringList headwords() const {
        QStringList out;
        const db::QueryDataset& q = f.dm->Query_Data;
        for (int i = 0; i < q.recordCount(); ++i)
            out << q.valueAt(i, QStringLiteral("CIMSZO")).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("lexicon")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    void emptyLexicon() {
        TForm67& w = f.windows->lexicon();
        w.show();
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("Könyv A - Z - Könyv és könyvkereskedelmi kislexikon:"));
        QCOMPARE(w.countText(), QStringLiteral("0"));
        QVERIFY(w.explanation().isEmpty());
        w.hide();
    }

    void searchInHeadwordsAndExplanations() {
        f.database->admin().exec(
            "INSERT INTO tbl_Data (CIMSZO, LEIRAS) VALUES ('kolofon', 'A könyv végén álló "
            "adatok.'), ('ISBN', 'Nemzetközi könyvazonosító szám.'), ('Előzéklap', 'A "
            "könyvtestet a táblához erősítő lap.')");
        TForm67& w = f.windows->lexicon();
        w.show();
        QCOMPARE(headwords(), (QStringList{"Előzéklap", "ISBN", "kolofon"}));
        QCOMPARE(w.countText(), QStringLiteral("3"));
        // The explanation belongs to the first row in headword order, although that row was
        // inserted last.
        QCOMPARE(w.explanation(), QStringLiteral("A könyvtestet a táblához erősítő lap."));

        // Found only in an explanation, ignoring letter case.
        f.dialogs->answerPrompt(QStringLiteral("AZONOSÍTÓ"));
        // The text matches inside "könyvazonosító", so accented capitals and a hit in mid-word are
        // both covered.
        w.search();
        QCOMPARE(headwords(), QStringList{"ISBN"});
        QCOMPARE(w.countText(), QStringLiteral("1"));
        QCOMPARE(w.explanation(), QStringLiteral("Nemzetközi könyvazonosító szám."));
        QCOMPARE(f.dialogs->said().last().text, QStringLiteral("Keresendő kifejezés:"));

        // Nothing found: an empty grid and 0, with no message.
        f.dialogs->clear();
        // searchFor() asks nothing, so said() stays empty unless a message appears; search() would
        // have recorded its own prompt there.
        w.searchFor(QStringLiteral("nincs ilyen"));
        QCOMPARE(w.countText(), QStringLiteral("0"));
        QVERIFY(f.dialogs->said().isEmpty());

        // An empty (or cancelled) text lists everything again, in headword order.
        f.dialogs->answerPrompt(std::nullopt);
        // The previous search left no rows, so a full list here shows that the cancelled prompt
        // removed the filter.
        w.search();
        QCOMPARE(headwords(), (QStringList{"Előzéklap", "ISBN", "kolofon"}));

        // A search does not carry over to the next showing.
        w.searchFor(QStringLiteral("kolofon"));
        w.hide();
        w.show();
        QCOMPARE(w.countText(), QStringLiteral("3"));
        w.hide();
    }

    // "%" and "_" are wildcards; a backslash and every other character match themselves.
    void searchCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The C++ literal is the text k\s. Were the backslash an escape character, the pattern
        // would shrink to "ks" and find the row "ks" instead.
        QTest::newRow("backslash inside") << "k\\s" << QStringList{"back\\slash"};
        QTest::newRow("backslash alone") << "\\" << QStringList{"back\\slash"};
        // The backslash is literal and the percent still a wildcard; an escaped percent would find
        // nothing, as no headword contains one.
        QTest::newRow("backslash before percent") << "\\%" << QStringList{"back\\slash"};
        QTest::newRow("percent is a wildcard") << "k%n" << QStringList{"kolofon"};
        QTest::newRow("underscore is a wildcard") << "k_l" << QStringList{"kolofon"};
        // Fails if "!" serves as the escape character of the pattern, since "ój" occurs in no
        // headword.
        QTest::newRow("exclamation mark") << "ó!j" << QStringList{"felkiáltó!jel"};
        QTest::newRow("plain text") << "ks" << QStringList{"ks"};
    }
    void searchCharacters() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // The explanation is a bare "." in each row, so a match can come only from the headword.
        for (const char* headword : {"back\\slash", "ks", "kolofon", "felkiáltó!jel"})
            f.database->admin().exec(QStringLiteral("INSERT INTO tbl_Data (CIMSZO, LEIRAS) "
                                                    "VALUES (?, '.')"),
                                     {QString::fromUtf8(headword)});
        TForm67& w = f.windows->lexicon();
        w.show();
        w.searchFor(text);
        QCOMPARE(headwords(), found);
        QVERIFY(f.dialogs->said().isEmpty());
        w.hide();
    }

    // A character the database cannot hold gets a message naming it instead of the server's
    // collation error; the list stays as it was.
    void searchTextOutsideLatin2() {
        f.database->admin().exec("INSERT INTO tbl_Data (CIMSZO, LEIRAS) VALUES ('ISBN', '.')");
        TForm67& w = f.windows->lexicon();
        w.show();
        f.dialogs->answerPrompt(QStringLiteral("könyv 😀"));
        w.search();
        QCOMPARE(f.dialogs->messages(),
                 QStringList{"A keresendő szöveg olyan karaktert tartalmaz (😀), amelyet az "
                             "adatbázis nem tud tárolni, így nem kereshető !"});
        QCOMPARE(f.dialogs->said().last().caption, QStringLiteral("Figyelem:"));
        // "ISBN" does not match the refused text, so its row would be gone if the search had been
        // carried out.
        QCOMPARE(headwords(), QStringList{"ISBN"});
        QCOMPARE(w.countText(), QStringLiteral("1"));
        w.hide();
    }
};

QTEST_MAIN(LexiconTest)
#include "tst_Lexicon.moc"
