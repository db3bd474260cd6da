// MARC files in and out through the main window's commands, against the test database:
// the import preview of a file (new, already in the catalogue by title or ISBN, repeated in
// the file, a title too long for its field, a record that cannot be read), storing the chosen
// books, a cancel half-way; the export of every book or of a search's books; and the round
// trip export → import into an empty catalogue, compared on every mapped field.
#include "../catalogue/CatalogueRecords.h"
#include "BookFixture.h"
#include "Screenshot.h"
#include "books/MarcCommands.h"
#include "books/MarcTransfer.h"
#include "books/import/ImportPreviewWindow.h"
#include "catalogue/BookMarc.h"
#include "catalogue/MarcReader.h"
#include "common/Progress.h"

#include <QTableWidget>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

namespace {

// A progress display that asks to stop once `stopAfter` steps are done (-1: never).
class StoppingProgress : public Progress {
public:
    explicit StoppingProgress(int stopAfter = -1) : stopAfter_(stopAfter) {}
    void begin(const QString&, int total) override { total_ = total; }
    void step(int done) override { done_ = done; }
    void end() override {}
    bool cancelled() const override { return stopAfter_ >= 0 && done_ >= stopAfter_; }
    int total_ = -1;
    int done_ = 0;

private:
    int stopAfter_;
};

catalogue::MarcRecord bookRecord(const QString& title, const QString& isbn) {
    catalogue::CatalogueBook b;
    b.texts = {{"CIM", title}, {"ISBN", isbn}, {"SZERZO", "Móricz Zsigmond"}};
    return catalogue::marcFromBook(b);
}

// The mapped columns and the description of every book, by title.
const QString kMappedColumns =
    QStringLiteral("CIM, SZERZO, KIADAS, KIADO, KIADEV, OLDALSZ, ISBN, NYELV, KSZO, LEIRAS");

}  // namespace

class MarcTransferTest : public QObject {
    Q_OBJECT
    BookFixture f;
    QTemporaryDir files;
    std::unique_ptr<MarcCommands> marc;
    StoppingProgress progress;

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the test file");
        return path;
    }

    // Runs the import command on `path`; `inside` runs while the preview shows and must
    // close it.
    void import(const QString& path, std::function<void(ImportPreviewWindow&)> inside) {
        f.dialogs->answerFile(path);
        test::whileModal([this, inside] {
            QTRY_VERIFY(marc->previewWindow().isVisible());
            inside(marc->previewWindow());
        });
        marc->importBooks();
    }

    QStringList previewLines(const ImportPreviewWindow& w) {
        QStringList out;
        for (const ImportItem& item : w.items())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(item.place)
                       .arg(item.input.title().left(20),
                            ImportPreviewWindow::verdictText(item.verdict), item.reason);
        return out;
    }

    // Exports through the command (search text, file, its filter) and answers the file.
    QString exportTo(const QString& name, const QString& search, int filter) {
        const QString path = files.filePath(name);
        f.dialogs->answerPrompt(search);
        f.dialogs->answerFile(path, filter == 1 ? QStringLiteral("MARCXML (*.xml)")
                                                : QStringLiteral("MARC21 ISO 2709 (*.mrc)"));
        marc->exportBooks();
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        test::useProgramStyleForScreenshots();
        f.createDatabase(QStringLiteral("books_marc_transfer"));
    }
    void init() {
        f.start();
        marc = std::make_unique<MarcCommands>(*f.dm, *f.dialogs, nullptr);
        progress = StoppingProgress();
        marc->setProgress(&progress);
    }
    void cleanup() {
        marc.reset();
        QVERIFY2(f.stop(), "a queued answer was not used");
    }
    void cleanupTestCase() { f.dropDatabase(); }

    // Every kind of record in one file: the preview judges each, "Tárol" stores the new ones
    // and reports the rest with their reasons.
    void importPreviewAndStore() {
        f.insertBook({{"CIM", "Légy jó mindhalálig"}, {"ISBN", "963-1"}, {"SVE", 0}, {"KVE", 0}});
        f.insertBook({{"CIM", "Más könyv"}, {"ISBN", "963-07-4444-4"}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
        QByteArray bytes = test::isoBytes({bookRecord("Úri muri", "963-2"),
                                          bookRecord("Légy jó mindhalálig", "963-3"),
                                          bookRecord("Rokonok", "963-07-4444-4"),
                                          bookRecord(QString(301, QLatin1Char('x')), "963-5")});
        QByteArray broken = test::isoBytes({bookRecord("Hibás", "963-6")});
        broken.replace(0, 5, "00010");  // a record length that lies
        bytes += broken + test::isoBytes({bookRecord("Úri muri", "963-7")});
        import(writeFile("books.mrc", bytes), [this](ImportPreviewWindow& w) {
            QCOMPARE(previewLines(w),
                     (QStringList{
                         "1|Úri muri|Új|",
                         "2|Légy jó mindhalálig|Már szerepel|A megadott címmel már van felvéve "
                         "könyv a rendszerbe !",
                         "3|Rokonok|Már szerepel|Ezzel az ISBN számmal már van könyv a "
                         "rendszerben !",
                         "4|xxxxxxxxxxxxxxxxxxxx|Elutasítva|A(z) Cím mező értéke túl hosszú "
                         "(legfeljebb 300 karakter fér el benne) !",
                         "5||Elutasítva|A rekord szerkezete hibás (a hossz- vagy "
                         "címjegyzék-adatai nem egyeznek a tartalmával) !",
                         "6|Úri muri|Már szerepel|Ez a cím már szerepel a 1. sorban !"}));
            test::screenshot(w, QStringLiteral("marc-import-preview"));
            w.storeChosen();
            w.finish();
        });
        QCOMPARE(marc->previewWindow().report()->summary(),
                 QStringLiteral("Tárolva: 1, kihagyva: 3, elutasítva: 2"));
        QCOMPARE(f.books("CIM, ISBN, SZERZO"),
                 (QStringList{"Légy jó mindhalálig|963-1|<null>", "Más könyv|963-07-4444-4|<null>",
                              "Úri muri|963-2|Móricz Zsigmond"}));
        QCOMPARE(f.column("Szerzo", "NEV"), QStringList{"Móricz Zsigmond"});
    }

    // A stop after two books keeps them and says how many were stored and what was left.
    void importCancelledHalfWay() {
        std::vector<catalogue::MarcRecord> records;
        for (int i = 1; i <= 5; ++i)
            records.push_back(bookRecord(QStringLiteral("Könyv %1").arg(i), {}));
        progress = StoppingProgress(2);
        import(writeFile("five.mrc", test::isoBytes(records)), [](ImportPreviewWindow& w) {
            w.storeChosen();
            w.finish();
        });
        const ImportReport& report = *marc->previewWindow().report();
        QVERIFY(report.cancelled);
        QCOMPARE(report.summary(), QStringLiteral("Tárolva: 2, kihagyva: 3, elutasítva: 0 (megszakítva)"));
        QCOMPARE(f.books(), (QStringList{"Könyv 1", "Könyv 2"}));
        QVERIFY(f.dialogs->messages().last().startsWith(report.summary()));
    }

    // A file with no record, and a file the program cannot read, store nothing.
    void importNothing() {
        f.dialogs->answerFile(writeFile("empty.mrc", "  \n"));
        marc->importBooks();
        f.dialogs->answerFile(files.filePath("missing.mrc"));
        marc->importBooks();
        QCOMPARE(f.dialogs->messages().size(), 2);
        QCOMPARE(f.dialogs->messages().first(), QStringLiteral("A fájlban nincs MARC rekord !"));
        QVERIFY(f.dialogs->messages().last().startsWith(QStringLiteral("A fájl nem olvasható: ")));
        QCOMPARE(f.books(), QStringList());
    }

    // Export in either form, then import into an empty catalogue: the same books, every
    // mapped field, accents, line breaks and the description's place and series included.
    void roundTrip_data() {
        QTest::addColumn<int>("filter");
        QTest::newRow("ISO 2709") << 0;
        QTest::newRow("MARCXML") << 1;
    }
    void roundTrip() {
        QFETCH(int, filter);
        f.insertBook({{"CIM", "Tüskevár"}, {"SZERZO", "Fekete István"}, {"KIADAS", "5. kiadás"},
                      {"KIADO", "Móra"}, {"KIADEV", "1957"}, {"OLDALSZ", 284},
                      {"ISBN", "978-963-11-8512-3"}, {"NYELV", "magyar"},
                      {"KSZO", "nyár, Balaton"},
                      {"LEIRAS", "Megjelenés helye: Budapest\r\nSorozat: Pöttyös könyvek\r\n\r\n"
                                 "Tutajos nyara.\r\nŐszi űrhajó.\r\n"},
                      {"SVE", 0}, {"KVE", 0}});
        f.insertBook({{"CIM", "Csak cím"}, {"SVE", 0}, {"KVE", 0}});
        f.insertBook({{"CIM", "Angol könyv"}, {"NYELV", "magyar-angol"}, {"OLDALSZ", 12},
                      {"LEIRAS", "Egy sor\r\n"}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
        const QStringList before = f.books(kMappedColumns);
        const QString path = exportTo(filter ? "all.xml" : "all.mrc", "", filter);
        QCOMPARE(f.dialogs->messages(), QStringList{"3 könyv adatai mentve: " + path});
        QCOMPARE(progress.total_, 3);

        f.exec("DELETE FROM Konyv");
        f.openTables();
        import(path, [](ImportPreviewWindow& w) {
            w.storeChosen();
            w.finish();
        });
        QCOMPARE(marc->previewWindow().report()->summary(),
                 QStringLiteral("Tárolva: 3, kihagyva: 0, elutasítva: 0"));
        // Unmapped columns come back empty (the window's empty texts) instead of null.
        QCOMPARE(f.books(kMappedColumns).join('\n').replace("<null>", ""),
                 before.join('\n').replace("<null>", ""));
    }

    // A search text exports only the books it finds; a search that finds none writes no
    // file; a stop half-way leaves no file.
    void exportChoices() {
        for (const char* title : {"Alma", "Körte", "Almás pite"})
            f.insertBook({{"CIM", title}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
        const QString some = exportTo("some.xml", "alma", 1);
        QFile file(some);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList titles;
        for (const auto& item : catalogue::readMarcFile(file.readAll()))
            titles << catalogue::bookFromMarc(*item.record).title();
        QCOMPARE(titles, (QStringList{"Alma", "Almás pite"}));

        const QString none = exportTo("none.mrc", "szilva", 0);
        QVERIFY(!QFile::exists(none));
        progress = StoppingProgress(1);
        const QString stopped = exportTo("stopped", "", 0);
        QVERIFY(!QFile::exists(stopped + ".mrc"));
        QCOMPARE(f.dialogs->messages().mid(1),
                 (QStringList{"Nincs a feltételnek megfelelő könyv !",
                              "A mentés megszakítva, a fájl nem készült el !"}));
    }
};

QTEST_MAIN(MarcTransferTest)
#include "tst_MarcTransfer.moc"
