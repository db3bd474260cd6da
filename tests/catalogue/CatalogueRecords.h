/*
 * Builds in memory the records that the catalogue tests read, convert and load into a server. One
 * function makes a MARC21 book and another a UNIMARC book. Only the identifying texts are
 * parameters; the other fields are fixed, so expected results in the tests repeat them word for
 * word. The records then go through isoBytes, which joins them into one UTF-8 ISO 2709 file, and
 * that file may go through converted to get the same records in another character set. Failures on
 * the way are thrown as std::runtime_error, so a test never goes on with partial data.
 */
#pragma once
// Records the catalogue tests write: a MARC21 and a UNIMARC description of Hungarian books,
// with every mapped field, and their bytes in another character set by YAZ's own converter.

#include "catalogue/MarcRecord.h"
#include "catalogue/MarcWriter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace polcaro::test {

using catalogue::MarcRecord;

// The subfields carry the punctuation that MARC21 cataloguing writes into the data: " :" and " /"
// after title parts, a comma after the author, a full stop after the year. A reader has to take it
// off again, and tests compare with the bare values, so changing a mark here changes what is being
// tested.
inline MarcRecord marc21Book(const QString& isbn, const QString& title, const QString& rest,
                             const QString& author) {
    MarcRecord r;
    // The leader is exactly 24 characters. The zeros at 0-4 and 12-16 are the places of record
    // length and base address, and the "a" at position 9 marks the record as Unicode.
    r.leader = QStringLiteral("00000nam a2200000 i 4500");
    // The spaces count: 008 is read by position, with the year at 7-10 and the language at 35-37.
    // "hun" here is the only language code in the record.
    r.addControl(QStringLiteral("008"), QStringLiteral("050101s2005    hu            000 1 hun d"));
    // The binding note follows the number in the same subfield, so a reader must cut
    // "963-07-1234-5 (kötött)" down to the number.
    r.addData(QStringLiteral("020"), QStringLiteral("  "), {{u'a', isbn + QStringLiteral(" (kötött)")}});
    r.addData(QStringLiteral("100"), QStringLiteral("1 "), {{u'a', author + QStringLiteral(",")}});
    r.addData(QStringLiteral("245"), QStringLiteral("10"),
              {{u'a', title + QStringLiteral(" :")}, {u'b', rest + QStringLiteral(" /")},
               {u'c', author}});
    r.addData(QStringLiteral("250"), QStringLiteral("  "), {{u'a', QStringLiteral("3. kiad.")}});
    r.addData(QStringLiteral("260"), QStringLiteral("  "),
              {{u'a', QStringLiteral("Budapest :")}, {u'b', QStringLiteral("Szépirodalmi Kiadó,")},
               {u'c', QStringLiteral("2005.")}});
    // Two page counts, of which the lookup test expects only the main one: "[8], 412 p. :" gives
    // 412.
    r.addData(QStringLiteral("300"), QStringLiteral("  "), {{u'a', QStringLiteral("[8], 412 p. :")}});
    r.addData(QStringLiteral("490"), QStringLiteral("0 "),
              {{u'a', QStringLiteral("Magyar remekírók ;")}, {u'v', QStringLiteral("12")}});
    r.addData(QStringLiteral("520"), QStringLiteral("  "),
              {{u'a', QStringLiteral("Eger ostroma 1552-ben; Dobó István és a hős védők.")}});
    // A subject from field 650 and a free keyword from 653; the lookup test expects them joined in
    // this order.
    r.addData(QStringLiteral("650"), QStringLiteral(" 4"), {{u'a', QStringLiteral("történelmi regény")}});
    r.addData(QStringLiteral("653"), QStringLiteral("  "), {{u'a', QStringLiteral("török hódoltság")}});
    return r;
}

inline MarcRecord unimarcBook(const QString& isbn, const QString& title, const QString& rest,
                              const QString& surname, const QString& forename) {
    MarcRecord r;
    // Also 24 characters, but position 9 is blank here, unlike in the MARC21 record.
    r.leader = QStringLiteral("00000nam  2200000   450 ");
    r.addData(QStringLiteral("010"), QStringLiteral("  "), {{u'a', isbn}});
    r.addData(QStringLiteral("101"), QStringLiteral("0 "), {{u'a', QStringLiteral("hun")}});
    // UNIMARC keeps the parts apart by subfield codes, without marks in the data, so the " : "
    // between title and rest has to come from the reader. Subfield f repeats the author as one
    // text, while 700 holds the name in two parts.
    r.addData(QStringLiteral("200"), QStringLiteral("1 "),
              {{u'a', title}, {u'e', rest}, {u'f', surname + QLatin1Char(' ') + forename}});
    r.addData(QStringLiteral("205"), QStringLiteral("  "), {{u'a', QStringLiteral("Új kiad.")}});
    r.addData(QStringLiteral("210"), QStringLiteral("  "),
              {{u'a', QStringLiteral("Pécs")}, {u'c', QStringLiteral("Jelenkor")},
               {u'd', QStringLiteral("1998")}});
    r.addData(QStringLiteral("215"), QStringLiteral("  "), {{u'a', QStringLiteral("236 o.")}});
    r.addData(QStringLiteral("225"), QStringLiteral("2 "), {{u'a', QStringLiteral("Osiris klasszikusok")}});
    r.addData(QStringLiteral("330"), QStringLiteral("  "),
              {{u'a', QStringLiteral("Ádám álmai az emberiség történetén át.")}});
    r.addData(QStringLiteral("606"), QStringLiteral("  "), {{u'a', QStringLiteral("drámai költemény")}});
    r.addData(QStringLiteral("610"), QStringLiteral("  "), {{u'a', QStringLiteral("emberiség")}});
    // Surname and forename are separate subfields, to be joined in the Hungarian order, surname
    // first.
    r.addData(QStringLiteral("700"), QStringLiteral(" 1"), {{u'a', surname}, {u'b', forename}});
    return r;
}

// ISO 2709 records follow each other with nothing between them, so joining the bytes already gives
// a valid file. No records give an empty array.
inline QByteArray isoBytes(const std::vector<MarcRecord>& records) {
    QByteArray out;
    for (const MarcRecord& r : records) {
        QString error;
        const QByteArray bytes = catalogue::iso2709Bytes(r, &error);
        // Empty bytes are the sign that a record could not be written; the reason is in error.
        if (bytes.isEmpty()) throw std::runtime_error(error.toStdString());
        out += bytes;
    }
    return out;
}

// UTF-8 ISO 2709 records in another character set ("iso-8859-2", "marc8"), by yaz-marcdump.
inline QByteArray converted(const QByteArray& utf8Records, const QString& charset) {
    // The directory is removed when the function returns, after the output has been taken, so the
    // input file lives as long as the converter needs it.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.mrc"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(utf8Records) != utf8Records.size())
        throw std::runtime_error("cannot write records");
    // Closing writes out what QFile still buffers. Without it the converter could find an empty or
    // cut file.
    f.close();
    QProcess p;
    // The option "9=32" sets leader position 9 to character 32, a space. Otherwise the "a" from
    // the UTF-8 original would go on claiming Unicode for bytes that are no longer UTF-8.
    p.start(QStringLiteral("yaz-marcdump"),
            {QStringLiteral("-i"), QStringLiteral("marc"), QStringLiteral("-o"),
             QStringLiteral("marc"), QStringLiteral("-f"), QStringLiteral("utf-8"),
             QStringLiteral("-t"), charset, QStringLiteral("-l"), QStringLiteral("9=32"), in});
    // The wait also fails when the program cannot be started, so a missing yaz-marcdump ends here
    // and not in an empty result. The limit is 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error("yaz-marcdump failed: " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

}  // namespace polcaro::test
