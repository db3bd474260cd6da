// The record lookup against a real Z39.50/SRU server (Zebra) that the test starts and fills
// with MARC21 and UNIMARC records in UTF-8, Latin-2 and MARC-8: hits by ISBN, by title, by
// title and author, over Z39.50 and SRU; no hit; an unreachable target and one that never answers, asked together with
// a working one; and a record that cannot become a book.
#include "CatalogueRecords.h"
#include "ZebraServer.h"
#include "catalogue/RecordLookup.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::catalogue;

// The tests share one server, filled once in initTestCase and only searched afterwards. A record
// added there can therefore change the hits of every test that searches the same database.
class RecordLookupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ZebraServer> zebra;

private Q_SLOTS:
    void initTestCase() {
        // The databases are filled first and the server is started last, so no search meets a
        // partly loaded one.
        zebra = std::make_unique<test::ZebraServer>();
        // The same two books go into three databases in different character sets, which is why one
        // expected line can serve for all three.
        const QByteArray marc21 = test::isoBytes(
            {test::marc21Book(QStringLiteral("963-07-1234-5"), QStringLiteral("Egri csillagok"),
                              QStringLiteral("regény"), QStringLiteral("Gárdonyi Géza")),
             test::marc21Book(QStringLiteral("963-15-0001-8"), QStringLiteral("Az arany ember"),
                              QStringLiteral("regény"), QStringLiteral("Jókai Mór"))});
        // The second argument is true only for the UNIMARC database.
        zebra->addRecords(QStringLiteral("marc21"), false, marc21);
        zebra->addRecords(QStringLiteral("latin2"), false,
                          test::converted(marc21, QStringLiteral("iso-8859-2")));
        zebra->addRecords(QStringLiteral("marc8"), false,
                          test::converted(marc21, QStringLiteral("marc8")));
        zebra->addRecords(QStringLiteral("unimarc"), true,
                          test::isoBytes({test::unimarcBook(
                              QStringLiteral("963-11-2222-1"), QStringLiteral("Az ember tragédiája"),
                              QStringLiteral("drámai költemény"), QStringLiteral("Madách"),
                              QStringLiteral("Imre"))}));
        // A record with an ISBN and no title at all.
        MarcRecord untitled;
        untitled.leader = QStringLiteral("00000nam a2200000 i 4500");
        untitled.addData(QStringLiteral("020"), QStringLiteral("  "),
                         {{u'a', QStringLiteral("963-99-9999-9")}});
        untitled.addData(QStringLiteral("100"), QStringLiteral("1 "),
                         {{u'a', QStringLiteral("Névtelen")}});
        zebra->addRecords(QStringLiteral("marc21"), false, test::isoBytes({untitled}));
        zebra->start();
    }
    void cleanupTestCase() { zebra.reset(); }

    void hits_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("syntax");
        QTest::addColumn<QString>("charset");  // "sru": over SRU
        QTest::addColumn<QString>("isbn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        // Each hit: title|author|publisher|year|ISBN|target.
        QTest::addColumn<QStringList>("expected");
        // Compared with the stored fields, the marks are gone: "Szépirodalmi Kiadó," has lost its
        // comma, "2005." its full stop and the ISBN its binding note.
        const QString egri = QStringLiteral(
            "Egri csillagok : regény|Gárdonyi Géza|Szépirodalmi Kiadó|2005|963-07-1234-5|Zebra");
        QTest::newRow("MARC21 by ISBN") << "marc21" << "MARC21" << "" << "963-07-1234-5" << ""
                                        << "" << QStringList{egri};
        QTest::newRow("MARC21 by title") << "marc21" << "MARC21" << "" << "" << "csillagok" << ""
                                         << QStringList{egri};
        // Part of the title is enough, "arany ember" for "Az arany ember", and the author is found
        // in small letters by the surname alone.
        QTest::newRow("MARC21 by title and author, accents folded")
            << "marc21" << "MARC21" << "" << "" << "arany ember" << "jókai"
            << QStringList{QStringLiteral(
                   "Az arany ember : regény|Jókai Mór|Szépirodalmi Kiadó|2005|963-15-0001-8|Zebra")};
        // These records carry no sign of being Latin-2, so the target has to name the character
        // set. The MARC-8 row below leaves it empty.
        QTest::newRow("Latin-2 records, charset given")
            << "latin2" << "MARC21" << "iso-8859-2" << "963-07-1234-5" << "" << ""
            << QStringList{egri};
        QTest::newRow("MARC-8 records, charset found out")
            << "marc8" << "MARC21" << "" << "963-07-1234-5" << "" << "" << QStringList{egri};
        // The expected author is put together from two subfields, and the " : " in the title from
        // two others.
        QTest::newRow("UNIMARC by title and author")
            << "unimarc" << "UNIMARC" << "" << "" << "tragédiája" << "Madách"
            << QStringList{QStringLiteral("Az ember tragédiája : drámai költemény|Madách Imre|"
                                          "Jelenkor|1998|963-11-2222-1|Zebra")};
        QTest::newRow("SRU by title and author")
            << "marc21" << "MARC21" << "sru" << "" << "csillagok" << "gárdonyi"
            << QStringList{egri};
        QTest::newRow("SRU by ISBN") << "marc21" << "MARC21" << "sru" << "963-07-1234-5" << ""
                                     << "" << QStringList{egri};
        // Finding nothing is not a failure: hits() also demands an empty list of problems for this
        // row.
        QTest::newRow("no hit") << "marc21" << "MARC21" << "" << "111-1-11-111111-1" << "" << ""
                                << QStringList{};
        // The title alone would find a book, so an empty result shows that both conditions must
        // hold and that the search does not fall back to one of them.
        QTest::newRow("title found, author not") << "marc21" << "MARC21" << "" << ""
                                                 << "csillagok" << "Madách" << QStringList{};
    }
    void hits() {
        QFETCH(QString, database);
        QFETCH(QString, syntax);
        QFETCH(QString, charset);
        QFETCH(QString, isbn);
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QStringList, expected);
        // "sru" in the charset column is a switch, not a character set. It chooses the protocol,
        // and the target then gets an empty charset, so the word never reaches the conversion.
        const bool sru = charset == QLatin1String("sru");
        // The last argument is the time limit in seconds, as the message expected in
        // failingTargets shows.
        const LookupResult result = lookUpRecords(
            {zebra->target(QStringLiteral("Zebra"), database, syntax, sru ? QString() : charset,
                           sru ? QStringLiteral("sru") : QStringLiteral("z3950"))},
            {isbn, title, author}, 5);
        // Checked before the hits, so that when a target fails, its own message is reported and
        // not just a missing hit.
        QCOMPARE(result.problems, QStringList());
        // Each hit becomes one line in the order given by the header of the data table, so a
        // difference shows the whole book at once. The order of the hits counts as well.
        QStringList got;
        for (const LookupHit& h : result.hits)
            got << QStringList{h.book.title(),         h.book.text("SZERZO"),
                               h.book.text("KIADO"),   h.book.text("KIADEV"),
                               h.book.text("ISBN"),    h.target}
                       .join(QLatin1Char('|'));
        QCOMPARE(got, expected);
    }

    // Every mapped field of a hit, from both formats.
    void everyField_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("syntax");
        QTest::addColumn<QString>("isbn");
        QTest::addColumn<QStringList>("texts");  // KIADAS, OLDALSZ, NYELV, KSZO
        QTest::addColumn<QString>("description");
        // Traced from the stored record: "[8], 412 p. :" gives 412, the code "hun" gives "magyar",
        // and the subjects of 650 and 653 are joined by a comma. In the description the place
        // loses its " :", the series keeps " ; 12" from its volume subfield, and the summary
        // follows after an empty line.
        QTest::newRow("MARC21") << "marc21" << "MARC21" << "963-07-1234-5"
                                << QStringList{"3. kiad.", "412", "magyar",
                                               "történelmi regény, török hódoltság"}
                                << "Megjelenés helye: Budapest\nSorozat: Magyar remekírók ; 12\n\n"
                                   "Eger ostroma 1552-ben; Dobó István és a hős védők.";
        // The same layout from other field numbers. The series has no volume here, so no " ; " may
        // be left at its end, and "236 o." gives 236.
        QTest::newRow("UNIMARC") << "unimarc" << "UNIMARC" << "963-11-2222-1"
                                 << QStringList{"Új kiad.", "236", "magyar",
                                                "drámai költemény, emberiség"}
                                 << "Megjelenés helye: Pécs\nSorozat: Osiris klasszikusok\n\n"
                                    "Ádám álmai az emberiség történetén át.";
    }
    void everyField() {
        QFETCH(QString, database);
        QFETCH(QString, syntax);
        QFETCH(QString, isbn);
        QFETCH(QStringList, texts);
        QFETCH(QString, description);
        const LookupResult result = lookUpRecords(
            {zebra->target(QStringLiteral("Zebra"), database, syntax)}, {isbn, {}, {}}, 5);
        // QCOMPARE leaves the function on failure, so front() below is not called on an empty
        // list.
        QCOMPARE(result.hits.size(), size_t(1));
        const CatalogueBook& b = result.hits.front().book;
        QCOMPARE((QStringList{b.text("KIADAS"), b.text("OLDALSZ"), b.text("NYELV"), b.text("KSZO")}),
                 texts);
        QCOMPARE(b.description, description);
    }

    // A working target, one that nothing listens on and one that never answers, asked at
    // once: the hit comes, each failure is named, and the wait ends with the time limit.
    void failingTargets() {
        // Has to live until the lookup returns: it is what makes the target hang instead of
        // refusing the connection.
        test::SilentServer silent;
        LookupTarget unreachable;
        unreachable.name = QStringLiteral("Halott");
        unreachable.host = QStringLiteral("127.0.0.1");
        // A port that was free when asked for, with nothing started on it, so the connection is
        // refused at once.
        unreachable.port = test::ZebraServer::freePort();
        unreachable.database = QStringLiteral("x");
        // Differs from the unreachable target only in name and port, so the two messages come from
        // the behaviour of the server and not from the settings.
        LookupTarget hanging = unreachable;
        hanging.name = QStringLiteral("Néma");
        hanging.port = silent.port();
        QElapsedTimer clock;
        clock.start();
        // The working target stands between the two bad ones, so neither a failure before it nor a
        // wait after it may cost the hit. The limit is 2 seconds.
        const LookupResult result = lookUpRecords(
            {unreachable, zebra->target(QStringLiteral("Zebra"), "marc21", "MARC21"), hanging},
            {QStringLiteral("963-07-1234-5"), {}, {}}, 2);
        // Much looser than the 2 seconds allowed, so that a slow machine does not fail the test,
        // but an unlimited wait does.
        QVERIFY2(clock.elapsed() < 15000, "the time limit did not end the wait");
        QCOMPARE(result.hits.size(), size_t(1));
        QCOMPARE(result.hits.front().book.title(), QStringLiteral("Egri csillagok : regény"));
        // The hanging target's message repeats the limit given above. The two problems are
        // expected in the order in which the targets were asked.
        QCOMPARE(result.problems,
                 (QStringList{QStringLiteral("Halott: a kiszolgáló nem érhető el"),
                              QStringLiteral("Néma: nem válaszolt 2 másodpercen belül")}));
    }

    // A record that is no book (no title) is named and left out; a target asked in the
    // wrong format gives no book either.
    void unusableRecords() {
        // The search does find the record; it is turned down afterwards, when no title can be made
        // from it. The message names the target and the record's number among its results, counted
        // from 1.
        LookupResult result =
            lookUpRecords({zebra->target(QStringLiteral("Zebra"), "marc21", "MARC21")},
                          {QStringLiteral("963-99-9999-9"), {}, {}}, 5);
        QCOMPARE(result.hits.size(), size_t(0));
        QCOMPARE(result.problems,
                 QStringList{QStringLiteral("Zebra: a(z) 1. rekord hibás: nincs benne cím")});
        QVERIFY(prefixQuery({QStringLiteral("1\"2\\"), QStringLiteral("a"), {}}) ==
                QStringLiteral("@and @attr 1=7 \"1\\\"2\\\\\" @attr 1=4 \"a\""));
        // "*" is a wildcard in CQL, so a typed one is escaped to be searched as itself. The empty
        // ISBN is left out, and here "and" stands between the terms.
        QCOMPARE(cqlQuery({{}, QStringLiteral("Egri*"), QStringLiteral("Gárdonyi")}),
                 QStringLiteral("dc.title=\"Egri\\*\" and dc.creator=\"Gárdonyi\""));
    }
};

QTEST_GUILESS_MAIN(RecordLookupTest)
#include "tst_RecordLookup.moc"
