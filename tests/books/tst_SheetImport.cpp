// The spreadsheet catalogue import: CSV read as spreadsheets write it (separators, quotes,
// line breaks in a field, byte order mark, Windows-1250), an XLSX written by openpyxl (shared
// strings, a date cell, numbers), the column mapping (found by title, remembered for the next
// file, checked), and an import of a file with missing and extra columns, duplicates and a
// row that breaks a field rule, through the preview and its store.
#include "BookFixture.h"
#include "Screenshot.h"
#include "books/import/SheetImport.h"
#include "common/Progress.h"

#include <QComboBox>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::books;
using test::BookFixture;

namespace {

QString rowsText(const SheetTable& t) {
    QStringList out{t.titles.join(QLatin1Char('|'))};
    for (const SheetTable::Row& r : t.rows)
        out << QString::number(r.place) + QLatin1Char(':') + r.cells.join(QLatin1Char('|'));
    return out.join(QLatin1Char('/'));
}

}  // namespace

class SheetImportTest : public QObject {
    Q_OBJECT
    BookFixture f;
    std::unique_ptr<QTemporaryDir> dir_;

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir_->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        test::useProgramStyleForScreenshots();
        f.createDatabase(QStringLiteral("sheet_import"));
    }
    void init() {
        Settings settings;
        settings.localStoreTablePassword = QStringLiteral("tesztjel");
        f.start(settings);
        f.dm->openConfig();
        dir_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { QVERIFY2(f.stop(), "a queued answer was not used"); }
    void cleanupTestCase() { f.dropDatabase(); }

    // CSV as spreadsheets save it: the table of titles and records, with row numbers.
    void readsCsv_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("table");
        QTest::newRow("semicolons, BOM, CR LF")
            << QByteArray("\xEF\xBB\xBF" "Cím;Szerző\r\nAlma;Író Ödön\r\n")
            << "Cím|Szerző/2:Alma|Író Ödön";
        QTest::newRow("commas, quotes, a line break in a field, LF")
            << QByteArray("Cím,Ár\n\"Egy, kettő\",\"12,5\"\n\"Két\nsor \"\"idézve\"\"\",3\n")
            << "Cím|Ár/2:Egy, kettő|12,5/3:Két\nsor \"idézve\"|3";
        QTest::newRow("tabs, empty rows left out, last line without an end")
            << QByteArray("Cím\tISBN\n\t\nAlma\t963\n\nKörte\t")
            << "Cím|ISBN/3:Alma|963/5:Körte|";
        QTest::newRow("Windows-1250") << QByteArray("C\xEDm;Szerz\xF5\nT\xFB\x7A;\xD5r\n")
                                      << "Cím|Szerző/2:Tűz|Őr";
    }
    void readsCsv() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, table);
        QCOMPARE(rowsText(parseCsv(bytes)), table);
    }

    // An XLSX written by another program: shared strings, a date cell, whole and decimal
    // numbers, an empty cell, the first sheet.
    void readsXlsx() {
        const QString path = dir_->filePath(QStringLiteral("konyvek.xlsx"));
        const QString script = QStringLiteral(
            "import openpyxl, datetime, sys\n"
            "b = openpyxl.Workbook(); s = b.active\n"
            "s.append(['Cím', 'Oldalszám', 'Ár', 'Beszerzés dát.', 'ISBN'])\n"
            "s.append(['Árvíztűrő', 120, 12.5, datetime.datetime(2024, 1, 5), '978963'])\n"
            "s.append(['Második', None, 3, None, None])\n"
            "b.create_sheet('Más'); b.save(sys.argv[1])\n");
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        QString error;
        const std::optional<SheetTable> table = readSheet(path, &error);
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(rowsText(*table),
                 QStringLiteral("Cím|Oldalszám|Ár|Beszerzés dát.|ISBN/"
                                "2:Árvíztűrő|120|12,5|2024.01.05|978963/3:Második||3"));
        // Damaged bytes are refused with a message.
        const QString broken = writeFile(QStringLiteral("rossz.xlsx"), QByteArray("PK\x03\x04xx"));
        QVERIFY(!readSheet(broken, &error));
        QCOMPARE(error, QStringLiteral("A munkafüzet sérült vagy nem XLSX formátumú !"));
    }

    // The mapping window: columns matched by title, an extra column left out; the title must
    // be mapped and no field twice.
    void mappingIsChecked() {
        SheetImport import(*f.dm, *f.dialogs, nullptr);
        QVERIFY(import.load(writeFile(
            QStringLiteral("a.csv"),
            QByteArray("Raktári jel;cím;Szerző;Oldalszám\nA1;Alma;Író;12\n"))));
        ImportMappingWindow& w = import.mappingWindow();
        QCOMPARE(w.mapping(), (QStringList{"", "CIM", "SZERZO", "OLDALSZ"}));
        QCOMPARE(w.targetBox(0)->currentText(), QStringLiteral("(nem kell)"));
        QCOMPARE(w.table()->item(0, 1)->text(), QStringLiteral("A1"));
        w.setTarget(1, QString());
        QVERIFY(!w.next());
        w.setTarget(1, QStringLiteral("CIM"));
        w.setTarget(0, QStringLiteral("SZERZO"));
        QVERIFY(!w.next());
        QCOMPARE(f.dialogs->messages(),
                 (QStringList{"A Cím mezőhöz meg kell adni egy oszlopot !",
                              "A(z) Szerző mezőhöz több oszlop is tartozik !"}));
        w.setTarget(0, QStringLiteral("MEGTALALH"));
        QVERIFY(w.next());
        QVERIFY(w.accepted());
    }

    // A file with missing and extra columns, a duplicate of the catalogue and of an earlier
    // row, and a row that breaks a field rule: the preview marks them, the store takes the
    // new ones, the report names the rest; the mapping is remembered for the next file.
    void importsAFile() {
        f.insertBook({{"CIM", "Meglévő"}, {"ISBN", "111"}, {"SVE", 0}, {"KVE", 0}});
        f.openTables();
        const QString path = writeFile(
            QStringLiteral("katalogus.csv"),
            QByteArray("\xEF\xBB\xBF"
                       "Cím;Szerző;Polc;Oldalszám;ISBN;Megjegyzés\r\n"
                       "Egri csillagok;Gárdonyi Géza;A/1;512;963-1;jó állapot\r\n"
                       "Meglévő;;A/2;;;\r\n"
                       "Új ISBN nélkül;Ismeretlen;;;111;\r\n"
                       "Egri csillagok;Gárdonyi Géza;A/3;;;másik\r\n"
                       "Hibás;;;12a;;\r\n"
                       "Tüskevár;Fekete István;B/1;220;;\r\n"));
        SheetImport import(*f.dm, *f.dialogs, nullptr);
        QVERIFY(import.load(path));
        ImportMappingWindow& mapping = import.mappingWindow();
        QCOMPARE(mapping.mapping(), (QStringList{"CIM", "SZERZO", "", "OLDALSZ", "ISBN", ""}));
        mapping.setTarget(2, QStringLiteral("MEGTALALH"));  // "Polc" → Megtalálható
        mapping.show();
        test::screenshot(mapping, QStringLiteral("import-mapping"));
        QVERIFY(mapping.next());

        import.preparePreview();
        ImportPreviewWindow& preview = import.previewWindow();
        QStringList verdicts;
        for (const ImportItem& item : preview.items())
            verdicts << QStringLiteral("%1 %2 %3")
                            .arg(item.place)
                            .arg(ImportPreviewWindow::verdictText(item.verdict), item.reason);
        QCOMPARE(verdicts,
                 (QStringList{"2 Új ", "3 Már szerepel A megadott címmel már van felvéve könyv a "
                                       "rendszerbe !",
                              "4 Már szerepel Ezzel az ISBN számmal már van könyv a rendszerben !",
                              "5 Már szerepel Ez a cím már szerepel a 2. sorban !",
                              "6 Elutasítva Hibás az oldalszám adat !", "7 Új "}));
        NoProgress progress;
        preview.setProgress(&progress);
        preview.storeChosen();
        QCOMPARE(preview.report()->summary(),
                 QStringLiteral("Tárolva: 2, kihagyva: 3, elutasítva: 1"));
        QCOMPARE(f.books("CIM, SZERZO, MEGTALALH, OLDALSZ, ISBN"),
                 (QStringList{"Egri csillagok|Gárdonyi Géza|A/1|512|963-1", "Meglévő|<null>|<null>|<null>|111",
                              "Tüskevár|Fekete István|B/1|220|"}));
        // The new authors reached their list.
        QCOMPARE(f.column(QStringLiteral("Szerzo"), QStringLiteral("NEV")),
                 (QStringList{"Fekete István", "Gárdonyi Géza"}));

        // The next file with these titles starts from the mapping used.
        SheetImport again(*f.dm, *f.dialogs, nullptr);
        QVERIFY(again.load(path));
        QCOMPARE(again.mappingWindow().mapping(),
                 (QStringList{"CIM", "SZERZO", "MEGTALALH", "OLDALSZ", "ISBN", ""}));
    }
};

QTEST_MAIN(SheetImportTest)
#include "tst_SheetImport.moc"
