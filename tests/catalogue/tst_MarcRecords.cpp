// Reading and writing MARC without a server: both file forms give the same records; a book
// written as MARC21 reads back as the same book; text from outside fits latin2; hostile
// records (lengths that lie, no leader, a broken directory, 100 000 subfields, broken XML)
// each give a message and leave the records around them readable.
#include "CatalogueRecords.h"
#include "catalogue/BookMarc.h"
#include "catalogue/MarcReader.h"

#include <QBuffer>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::catalogue;

namespace {

// Counterpart of isoBytes for the XML form. The buffer must be open before the writer uses it, and
// the closing tag of the collection is there only after finish().
QByteArray xmlOf(const std::vector<MarcRecord>& records) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    MarcFileWriter writer(buffer, MarcFileForm::MarcXml);
    writer.begin();
    for (const MarcRecord& r : records) {
        QString error;
        // Anything but Written is thrown, so no test compares a file from which a record is
        // missing.
        if (writer.write(r, &error) != MarcFileWriter::Written) throw std::runtime_error(error.toStdString());
    }
    writer.finish();
    return buffer.data();
}

// Titles of the records read, or "!" and the error.
QStringList outline(const std::vector<MarcReadItem>& items) {
    // One string per item, in file order, so a single comparison checks which records were read,
    // which failed, why, and in what sequence. For example a bad record before a good one gives
    // "!message", then the title.
    QStringList out;
    for (const MarcReadItem& i : items)
        out << (i.record ? bookFromMarc(*i.record).title() : QStringLiteral("!") + i.error);
    return out;
}

// The book behind most tests here, with every text filled. The description has the layout that
// reading a record produces: the lines of place and series, an empty line, then the summary, which
// has an empty line of its own inside.
CatalogueBook fullBook() {
    CatalogueBook b;
    b.texts = {{"CIM", "Tüskevár : ifjúsági regény"}, {"SZERZO", "Fekete István"},
               {"KIADAS", "5. kiadás"},               {"KIADO", "Móra Ferenc Könyvkiadó"},
               {"KIADEV", "1957"},                    {"OLDALSZ", "284"},
               {"ISBN", "978-963-11-8512-3"},         {"NYELV", "magyar"},
               {"KSZO", "nyár, Balaton, ifjúság"}};
    b.description = QStringLiteral(
        "Megjelenés helye: Budapest\nSorozat: Pöttyös könyvek\n\nTutajos és Bütyök nyara.\n\n"
        "Második bekezdés: őszi űrhajó.");
    return b;
}

}  // namespace

// Lets QtTest carry the type in a data column. It must stand outside the namespaces and before the
// first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(polcaro::catalogue::CatalogueBook)

class MarcRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A book written in either form reads back as the same book, every mapped field.
    void roundTrip_data() {
        QTest::addColumn<CatalogueBook>("book");
        QTest::addColumn<bool>("xml");
        // With only a title, the other columns must come back empty: nothing may be made up for a
        // missing field.
        CatalogueBook bare;
        bare.texts = {{"CIM", "Csak cím"}};
        // Texts that do not fit the usual mapping: a language that is not a single known one, a
        // comma inside the name, and a place line followed by text without the empty line between.
        // All must return unchanged.
        CatalogueBook odd = fullBook();
        odd.texts["NYELV"] = QStringLiteral("magyar-angol");
        odd.texts["SZERZO"] = QStringLiteral("Kovács, Béla");
        odd.description = QStringLiteral("Megjelenés helye: csak egy sor\nrögtön a szöveggel");
        CatalogueBook longText = fullBook();
        QStringList lines;
        // About 85 000 bytes of UTF-8. That is far beyond 9999, the largest length a directory
        // entry can state for one field, but below the 99999 of a whole record, so the summary has
        // to be split and joined again without loss.
        for (int i = 0; i < 2000; ++i) lines << QStringLiteral("%1. sor: árvíztűrő tükörfúrógép").arg(i);
        longText.description = lines.join(QLatin1Char('\n'));
        for (bool xml : {false, true}) {
            const char* form = xml ? "MARCXML" : "ISO 2709";
            QTest::addRow("%s, every field", form) << fullBook() << xml;
            QTest::addRow("%s, title only", form) << bare << xml;
            QTest::addRow("%s, unknown language, comma in name", form) << odd << xml;
            QTest::addRow("%s, summary over one field", form) << longText << xml;
        }
    }
    void roundTrip() {
        QFETCH(CatalogueBook, book);
        QFETCH(bool, xml);
        const MarcRecord record = marcFromBook(book);
        // readMarcFile gets bare bytes with no hint of the form, so the choice between XML and ISO
        // 2709 is tested here as well.
        const std::vector<MarcReadItem> items =
            readMarcFile(xml ? xmlOf({record}) : test::isoBytes({record}));
        QCOMPARE(items.size(), size_t(1));
        // The record is optional: this check must come before the dereference below, and it shows
        // the reader's message when there is no record.
        QVERIFY2(items.front().record, qPrintable(items.front().error));
        const CatalogueBook back = bookFromMarc(*items.front().record);
        // The columns come from mappedColumns(), so a newly mapped column is compared here without
        // a change. The description is no column and is compared separately.
        for (const QString& column : mappedColumns())
            QCOMPARE(back.text(column), book.text(column));
        QCOMPARE(back.description, book.description);
    }

    void latin2Fit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("Hungarian stays") << "ÁRVÍZTŰRŐ tükörfúrógép" << "ÁRVÍZTŰRŐ tükörfúrógép";
        // A letter followed by a combining mark has to become one character, since Latin-2 has "ő"
        // but no separate marks to put on an "o".
        QTest::newRow("combining marks composed")
            << QString::fromUtf8("o\xcc\x8b u\xcc\x8b e\xcc\x81") << "ő ű é";
        // Õ, Û, õ and û have the codes in Latin-1 that Ő, Ű, ő and ű have in Latin-2, so they are
        // what Hungarian text looks like when read with the wrong table. The price is that a real
        // "õ" becomes "ő" too.
        QTest::newRow("Latin-1 mix-up mended") << "Õsz Ûr õ û" << "Ősz Űr ő ű";
        // The result can be longer than the input: "…" becomes three characters, and so does "€".
        QTest::newRow("typography") << "„Idézet” – ‘a’ … 5 €" << "\"Idézet\" - 'a' ... 5 EUR";
        // "ñ" splits into "n" and a mark that can be dropped. "Ø" has no such decomposition in
        // Unicode, so it ends as "?".
        QTest::newRow("other accents to base letter") << "Señor Ørsted ñ" << "Senor ?rsted n";
        // The character takes two UTF-16 units but must give one "?", not two. The literal is cut
        // before "b" because "b" would otherwise be read as part of the hexadecimal escape.
        QTest::newRow("outside the plane") << QString::fromUtf8("a\xf0\x9f\x93\x96" "b") << "a?b";
        QTest::newRow("controls") << QString::fromUtf8("a\x01" "b\tc") << "a b c";
    }
    void latin2Fit() {
        QFETCH(QString, text);
        QFETCH(QString, fitted);
        QCOMPARE(latin2Text(text), fitted);
    }

    // Each hostile record gives its message; a good record after it is still read.
    void hostile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Serves twice: its copies are damaged in one place each, and the intact one is put after
        // them to show that reading goes on.
        const QByteArray good = test::isoBytes({marcFromBook(fullBook())});
        const QString title = fullBook().title();
        QByteArray longer = good;
        // Bytes 0-4 hold the record length. 9999 is more than this record has, so the claimed span
        // runs over into the good record behind it.
        longer.replace(0, 5, "09999");
        QByteArray shorter = good;
        // 30 bytes end inside the first directory entry, which occupies bytes 24 to 35.
        shorter.replace(0, 5, "00030");
        QByteArray baseBeyond = good;
        // Bytes 12-16 hold the base address, where the field data begin; 99999 points past the
        // end.
        baseBeyond.replace(12, 5, "99999");
        QByteArray directory = good;
        // The directory begins after the 24-byte leader. An entry is 3 characters of tag, 4 of
        // length and 5 of start, so the length is at 27-30.
        directory.replace(24 + 3, 4, "9999");  // first entry's field length
        const QString structure = QStringLiteral(
            "A rekord szerkezete hibás (a hossz- vagy címjegyzék-adatai nem egyeznek a "
            "tartalmával) !");
        const QString leader = QStringLiteral("A rekord fejléce (leader) hiányzik vagy hibás !");
        QTest::newRow("length too long") << longer + good << structure;
        QTest::newRow("length too short") << shorter + good << structure;
        QTest::newRow("base address beyond") << baseBeyond + good << structure;
        QTest::newRow("field length beyond") << directory + good << structure;
        // Too short for a leader, but it ends with the record terminator 0x1d, after which the
        // good record begins.
        QTest::newRow("no leader") << QByteArray("245 Cím\x1e\x1d") + good << leader;
        QTest::newRow("letters for length") << QByteArray("abcde") + good.mid(5) + good << leader;
        // One field with ten times the allowed number of subfields, followed by a proper title.
        // The title must not rescue the record: the expected result is the error, not the book.
        QByteArray many = "<collection><record><leader>00000nam a2200000 i 4500</leader>"
                          "<datafield tag=\"653\" ind1=\" \" ind2=\" \">";
        for (int i = 0; i < 100000; ++i) many += "<subfield code=\"a\">x</subfield>";
        many += "</datafield><datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">" +
                title.toUtf8() + "</subfield></datafield></record></collection>";
        QTest::newRow("100 000 subfields") << many
                                           << QStringLiteral("A rekord túl sok mezőt tartalmaz "
                                                             "(legfeljebb 10000 részmező) !");
        QTest::newRow("XML record without leader")
            << QByteArray("<collection><record><datafield tag=\"245\"><subfield code=\"a\">x"
                          "</subfield></datafield></record></collection>")
            << leader;
        // The tag is "24<" once the XML entity is resolved, which is how the message shows it.
        // This row also has a record without a collection around it.
        QTest::newRow("bad tag")
            << QByteArray("<record><leader>00000nam a2200000 i 4500</leader><datafield "
                          "tag=\"24&lt;\"/></record>")
            << QStringLiteral("A rekordban hibás mezőcímke áll (24<) !");
    }
    void hostile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QStringList got = outline(readMarcFile(bytes));
        QVERIFY(!got.isEmpty());
        QCOMPARE(got.front(), QStringLiteral("!") + error);
        // The ISO 2709 rows have one good record behind the bad one, so exactly one title must
        // follow. The XML rows hold a single record and have nothing after the error to check.
        if (!bytes.startsWith('<')) QCOMPARE(got.mid(1), QStringList{fullBook().title()});
    }

    // Broken XML ends the reading with the place of the fault; the records before it stay.
    void brokenXml() {
        QByteArray xml = xmlOf({marcFromBook(fullBook())});
        // Relies on the writer ending the file with exactly this tag and one newline; otherwise
        // the cut would fall elsewhere.
        xml.chop(QByteArray("</collection>\n").size());
        const QStringList broken =
            outline(readMarcFile(xml + "\n<record><leader>x</rec></collection>"));
        const int line = int(xml.count('\n')) + 2;
        QCOMPARE(broken,
                 (QStringList{fullBook().title(),
                              QStringLiteral("!Hibás MARCXML a(z) %1. sorban: Opening and ending "
                                             "tag mismatch. !")
                                  .arg(line)}));
        // Here nothing follows the cut, so the file is merely unfinished. That has a message of
        // its own, without a line number.
        QCOMPARE(outline(readMarcFile(xml)),
                 (QStringList{fullBook().title(), QStringLiteral("!A MARCXML csonka, a vége hiányzik !")}));
    }

    // Records in another character set read right when it is named, and MARC-8 and UTF-8
    // are found out.
    void characterSets_data() {
        QTest::addColumn<QString>("charset");
        // The character set given to the reader; empty means that it has to find it out from the
        // records.
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("title");
        // YAZ writes no MARC-8 for ő and ű (MARC-8 has them only as a mark and a letter).
        QTest::newRow("Latin-2 named") << "iso-8859-2" << "iso-8859-2" << "Őszi ÁRVÍZTŰRŐ";
        QTest::newRow("MARC-8 found out") << "marc8" << "" << "Ázsiai ÁRVÍZTÜKÖR";
        QTest::newRow("UTF-8 found out") << "utf-8" << "" << "Őszi ÁRVÍZTŰRŐ";
    }
    void characterSets() {
        QFETCH(QString, charset);
        QFETCH(QString, named);
        QFETCH(QString, title);
        const QByteArray utf8 = test::isoBytes({test::marc21Book(
            QStringLiteral("1"), title, QStringLiteral("tükörfúrógép"),
            QStringLiteral("Weöres Sándor"))});
        // The bytes are in charset, but the reader is told only named, so in the rows with an
        // empty name it has nothing else to go by.
        const std::vector<MarcReadItem> items =
            readIso2709File(test::converted(utf8, charset), named);
        // The title was stored with " :" at its end and the rest with " /". One " : " must remain
        // between them, which checks the punctuation along with the letters.
        QCOMPARE(outline(items), QStringList{title + QStringLiteral(" : tükörfúrógép")});
        QCOMPARE(bookFromMarc(*items.front().record).text("SZERZO"), QStringLiteral("Weöres Sándor"));
    }
};

QTEST_GUILESS_MAIN(MarcRecordsTest)
#include "tst_MarcRecords.moc"
