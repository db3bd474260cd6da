// The book import pipeline against the test database: the preview's verdicts (new, duplicate
// by title or ISBN in the catalogue or earlier in the records, refused by a rule of the
// new-book window), the store through the new-book store (copies, reference lists, a chosen
// duplicate title refused), a cancel between two books, the report, and the preview window.
#include "BookFixture.h"
#include "books/import/BookImport.h"
#include "books/import/ImportPreviewWindow.h"
#include "common/Progress.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

Q_DECLARE_METATYPE(polcaro::books::ImportRecord)

namespace {

ImportRecord record(int place, std::initializer_list<std::pair<const char*, QString>> texts) {
    ImportRecord r;
    r.place = place;
    for (const auto& [column, text] : texts) r.texts.insert(QString::fromLatin1(column), text);
    return r;
}

// A progress display that asks to stop once `stopAfter` steps are done.
class StoppingProgress : public Progress {
public:
    explicit StoppingProgress(int stopAfter) : stopAfter_(stopAfter) {}
    void begin(const QString&, int total) override { total_ = total; }
    void step(int done) override { done_ = done; }
    void end() override { ended_ = true; }
    bool cancelled() const override { return done_ >= stopAfter_; }
    int total_ = -1;
    int done_ = 0;
    bool ended_ = false;

private:
    int stopAfter_;
};

}  // namespace

class BookImportTest : public QObject {
    Q_OBJECT
    BookFixture f;

    void storeCatalogueBook() {
        f.insertBook({{"CIM", "Meglévő könyv"}, {"ISBN", "963-11-1111-1"}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
    }

private Q_SLOTS:
    void initTestCase() { f.createDatabase(QStringLiteral("books_import")); }
    void init() { f.start(); }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // Each record's verdict and reason, judged against the catalogue and the records before it.
    void previewVerdicts_data() {
        QTest::addColumn<ImportRecord>("probe");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("chosen");
        const int New = int(ImportVerdict::New);
        const int Dup = int(ImportVerdict::Duplicate);
        const int Ref = int(ImportVerdict::Refused);
        QTest::newRow("new") << record(9, {{"CIM", "Új könyv"}, {"ISBN", "963-22"}}) << New
                             << QString() << true;
        QTest::newRow("title in catalogue")
            << record(9, {{"CIM", "Meglévő könyv"}}) << Dup
            << "A megadott címmel már van felvéve könyv a rendszerbe !" << false;
        QTest::newRow("ISBN in catalogue, other hyphens")
            << record(9, {{"CIM", "Más cím"}, {"ISBN", "963 111 1111"}}) << Dup
            << "Ezzel az ISBN számmal már van könyv a rendszerben !" << false;
        QTest::newRow("title earlier in the records")
            << record(9, {{"CIM", "Első"}}) << Dup << "Ez a cím már szerepel a 2. sorban !" << false;
        QTest::newRow("ISBN earlier in the records")
            << record(9, {{"CIM", "Harmadik"}, {"ISBN", "1-2-3"}}) << Dup
            << "Ez az ISBN szám már szerepel a 2. sorban !" << false;
        QTest::newRow("no title") << record(9, {{"CIM", "  "}, {"SZERZO", "Valaki"}}) << Ref
                                  << "Cím megadása kötelező !" << false;
        QTest::newRow("pages not a number") << record(9, {{"CIM", "X"}, {"OLDALSZ", "12a"}}) << Ref
                                            << "Hibás az oldalszám adat !" << false;
        QTest::newRow("price with two commas")
            << record(9, {{"CIM", "X"}, {"BAR", "1,2,3"}}) << Ref << "Hibás a beszerzési ár adat !"
            << false;
        QTest::newRow("no copies") << record(9, {{"CIM", "X"}, {"#PELDANY", "0"}}) << Ref
                                   << "Hibás a tárolási példányszám adat !" << false;
        QTest::newRow("too long")
            << record(9, {{"CIM", "X"}, {"KIADEV", QString(51, QLatin1Char('1'))}}) << Ref
            << "A(z) Kiadás éve mező értéke túl hosszú (legfeljebb 50 karakter fér el benne) !"
            << false;
        QTest::newRow("a character latin2 lacks")
            << record(9, {{"CIM", "Ár: 5 €"}}) << Ref
            << "A(z) Cím mező olyan karaktert tartalmaz (€), amelyet az adatbázis nem tud tárolni !"
            << false;
    }
    void previewVerdicts() {
        QFETCH(ImportRecord, probe);
        QFETCH(int, verdict);
        QFETCH(QString, reason);
        QFETCH(bool, chosen);
        storeCatalogueBook();
        const std::vector<ImportItem> items = BookImport(*f.dm).preview(
            {record(2, {{"CIM", "Első"}, {"ISBN", "123"}}), probe});
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(int(items[0].verdict), int(ImportVerdict::New));
        QCOMPARE(items[1].place, 9);
        QCOMPARE(items[1].reason, reason);
        QCOMPARE(int(items[1].verdict), verdict);
        QCOMPARE(items[1].chosen, chosen);
        // The preview writes nothing.
        QCOMPARE(f.books(), QStringList{"Meglévő könyv"});
    }

    // The chosen books go through the new-book store: values converted, copies numbered, new
    // reference-list values added; a chosen duplicate ISBN is stored, a chosen duplicate title
    // is refused by the store; the report names every book not stored with its reason.
    void storesChosenBooks() {
        storeCatalogueBook();
        BookImport import(*f.dm);
        std::vector<ImportItem> items = import.preview({
            record(2, {{"CIM", "Alma"}, {"OLDALSZ", " 120 "}, {"BAR", "12,5"},
                       {"KIADO", "Új Kiadó"}, {"LEIRAS", "egy\nkettő"}}),
            record(3, {{"CIM", "Körte"}, {"#PELDANY", "2"}}),
            record(4, {{"CIM", "Meglévő könyv"}}),
            record(5, {{"CIM", "Szilva"}, {"ISBN", "9631111111"}}),
            record(6, {{"CIM", "Barack"}, {"OLDALSZ", "sok"}}),
            record(7, {{"CIM", "Meggy"}}),
        });
        items[2].chosen = true;   // the title in the catalogue: the store refuses it
        items[3].chosen = true;   // the ISBN in the catalogue: stored when chosen
        items[5].chosen = false;  // left out
        NoProgress progress;
        const ImportReport report = import.store(items, progress);
        QCOMPARE(report.stored, 3);
        QCOMPARE(report.skipped, 1);
        QCOMPARE(report.refused, 2);
        QVERIFY(!report.cancelled);
        QCOMPARE(report.text(),
                 QStringLiteral("Tárolva: 3, kihagyva: 1, elutasítva: 2\n"
                                "\n"
                                "Elutasítva:\n"
                                "4. sor: Meglévő könyv – A megadott címmel már van felvéve könyv "
                                "a rendszerbe !\n"
                                "6. sor: Barack – Hibás az oldalszám adat !\n"
                                "\n"
                                "Kihagyva:\n"
                                "7. sor: Meggy – Nincs kiválasztva."));
        QCOMPARE(f.books("CIM, OLDALSZ, BAR, KIADO, LEIRAS, SVE, KVE"),
                 (QStringList{"Alma|120|12.5|Új Kiadó|egy\r\nkettő\r\n|0|0",
                              "Körte /1|<null>|<null>||<null>|0|0", "Körte /2|<null>|<null>||<null>|0|0",
                              "Meglévő könyv|<null>|<null>|<null>|<null>|0|0",
                              "Szilva|<null>|<null>||<null>|0|0"}));
        QCOMPARE(f.column(QStringLiteral("Kiado"), QStringLiteral("NEV")), QStringList{"Új Kiadó"});
        // The data module's book table holds them too.
        QCOMPARE(f.dm->tbl_Konyv.recordCount(), 5);
    }

    // A cancel between two books keeps what was stored and skips the rest.
    void cancelKeepsWhatWasStored() {
        BookImport import(*f.dm);
        const std::vector<ImportItem> items = import.preview(
            {record(2, {{"CIM", "A"}}), record(3, {{"CIM", "B"}}), record(4, {{"CIM", "C"}})});
        StoppingProgress progress(1);
        const ImportReport report = import.store(items, progress);
        QCOMPARE(progress.total_, 3);
        QVERIFY(progress.ended_);
        QVERIFY(report.cancelled);
        QCOMPARE(report.stored, 1);
        QCOMPARE(report.skipped, 2);
        QCOMPARE(report.summary(), QStringLiteral("Tárolva: 1, kihagyva: 2, elutasítva: 0 (megszakítva)"));
        QCOMPARE(report.skippedLines[0].reason, QStringLiteral("A betöltés megszakítva."));
        QCOMPARE(f.books(), QStringList{"A"});
    }

    // The preview window: one line per record with its verdict; a refused line cannot be
    // ticked; "Tárol" stores the ticked ones, reports, and marks each line with its outcome.
    void previewWindow() {
        storeCatalogueBook();
        ImportPreviewWindow w(*f.dm, *f.dialogs);
        w.setItems(BookImport(*f.dm).preview({record(2, {{"CIM", "Alma"}, {"SZERZO", "Író"}}),
                                              record(3, {{"CIM", "Meglévő könyv"}}),
                                              record(4, {{"CIM", ""}})}));
        QTableWidget* t = w.table();
        QCOMPARE(t->rowCount(), 3);
        auto line = [t](int r) {
            QStringList cells;
            for (int c = 1; c < t->columnCount(); ++c) cells << t->item(r, c)->text();
            return cells.join(QLatin1Char('|'));
        };
        QCOMPARE(line(0), QStringLiteral("2|Alma|Író||Új|"));
        QCOMPARE(line(1), QStringLiteral("3|Meglévő könyv|||Már szerepel|A megadott címmel már van "
                                         "felvéve könyv a rendszerbe !"));
        QCOMPARE(line(2), QStringLiteral("4||||Elutasítva|Cím megadása kötelező !"));
        QCOMPARE(t->item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(t->item(1, 0)->checkState(), Qt::Unchecked);
        QVERIFY(!(t->item(2, 0)->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(w.summary()->text().trimmed(),
                 QStringLiteral("Új: 1, már szerepel: 1, elutasítva: 1, kijelölve: 1"));
        w.setChosen(2, true);  // a refused line stays unticked
        QVERIFY(!w.items()[2].chosen);

        NoProgress progress;
        w.setProgress(&progress);
        w.storeChosen();
        QCOMPARE(f.dialogs->messages(),
                 QStringList{"Tárolva: 1, kihagyva: 1, elutasítva: 1\n\nElutasítva:\n"
                             "4. sor:  – Cím megadása kötelező !\n\nKihagyva:\n"
                             "3. sor: Meglévő könyv – A megadott címmel már van felvéve könyv a "
                             "rendszerbe !"});
        QCOMPARE(t->item(0, 5)->text(), QStringLiteral("Tárolva"));
        QCOMPARE(t->item(1, 5)->text(), QStringLiteral("Kihagyva"));
        QCOMPARE(t->item(2, 5)->text(), QStringLiteral("Elutasítva"));
        QCOMPARE(f.books(), (QStringList{"Alma", "Meglévő könyv"}));
        // A second "Tárol" stores nothing again.
        f.dialogs->clear();
        w.storeChosen();
        QCOMPARE(f.dialogs->messages(), QStringList{"A könyvek betöltése már megtörtént !"});
    }
};

QTEST_MAIN(BookImportTest)
#include "tst_BookImport.moc"
