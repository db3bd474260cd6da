/*
 * Turns MARCXML or ISO 2709 bytes into a list of items, each holding either a record or a
 * Hungarian error text. readMarcFile chooses the format by the first bytes, and readServerRecord
 * does the same for a single record. On the ISO 2709 path the stated lengths are checked by
 * structureHolds before splitUtf8Record cuts by them. Records in other character sets go through
 * YAZ in between and are checked again, since conversion changes the lengths. A faulty ISO 2709
 * record costs just its own item, while an XML syntax fault ends the reading of the document.
 */
#include "catalogue/MarcReader.h"

#include <QXmlStreamReader>

#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>

#include <cctype>
#include <memory>

namespace polcaro::catalogue {

namespace {

// All three lie below 0x80, so in UTF-8 they are never part of a longer character and the data can
// be searched byte by byte.
constexpr char kRecordTerminator = '\x1d';
constexpr char kFieldTerminator = '\x1e';
constexpr char kSubfieldDelimiter = '\x1f';

QString tooManySubfields() {
    return QStringLiteral("A rekord túl sok mezőt tartalmaz (legfeljebb %1 részmező) !")
        .arg(kMaxMarcSubfields);
}

bool validTag(const QString& tag) {
    if (tag.size() != 3) return false;
    for (QChar c : tag)
        if (!(c.isDigit() || (c.unicode() < 128 && c.isLetter()))) return false;
    return true;
}

// Reads one <record> element; the reader stands on its start.
MarcReadItem readRecordElement(QXmlStreamReader& xml) {
    MarcRecord record;
    bool hasLeader = false;
    int count = 0;
    QString error;
    // After an error the loop still runs to the closing tag, storing nothing more, so that the
    // caller goes on with the next record. The first error is the one reported.
    while (!xml.atEnd()) {
        xml.readNext();
        // name() is the local name, so an element with a namespace prefix matches as well.
        if (xml.isEndElement() && xml.name() == QLatin1String("record")) break;
        if (!xml.isStartElement() || !error.isEmpty()) continue;
        const auto name = xml.name();
        if (name == QLatin1String("leader")) {
            record.leader = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            hasLeader = true;
        } else if (name == QLatin1String("controlfield") || name == QLatin1String("datafield")) {
            MarcField field;
            field.tag = xml.attributes().value(QLatin1String("tag")).toString();
            if (!validTag(field.tag)) {
                error = QStringLiteral("A rekordban hibás mezőcímke áll (%1) !")
                            .arg(field.tag.left(10));
                continue;
            }
            // The limit covers fields and subfields together: a data field with three subfields
            // adds 4.
            if (++count > kMaxMarcSubfields) {
                error = tooManySubfields();
                continue;
            }
            if (name == QLatin1String("controlfield")) {
                field.data = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                record.fields.push_back(std::move(field));
                continue;
            }
            const QString ind1 = xml.attributes().value(QLatin1String("ind1")).toString();
            const QString ind2 = xml.attributes().value(QLatin1String("ind2")).toString();
            // A missing or empty indicator becomes a blank and a longer one is cut to its first
            // character, so the text has exactly two characters.
            field.indicators = QString(ind1 + QLatin1Char(' ')).left(1) + QString(ind2 + QLatin1Char(' ')).left(1);
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("datafield")) break;
                if (!xml.isStartElement() || xml.name() != QLatin1String("subfield")) continue;
                if (++count > kMaxMarcSubfields) {
                    error = tooManySubfields();
                    // Moves to the end of this subfield, so that the loop goes on to the end of
                    // the data field as usual.
                    xml.skipCurrentElement();
                    continue;
                }
                const QString code = xml.attributes().value(QLatin1String("code")).toString();
                const QString value =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // The value had to be read to move the reader forward, but after an error it is
                // dropped.
                if (!error.isEmpty()) continue;
                field.subfields.push_back({code.isEmpty() ? QChar(u' ') : code.at(0), value});
            }
            if (error.isEmpty()) record.fields.push_back(std::move(field));
        }
    }
    if (xml.hasError()) return {};  // the caller reports the document's fault
    if (!error.isEmpty()) return {std::nullopt, error};
    // The leader is measured as it was read, without trimming, because its blanks are positions
    // that carry meaning.
    if (!hasLeader || record.leader.size() != 24)
        return {std::nullopt, QStringLiteral("A rekord fejléce (leader) hiányzik vagy hibás !")};
    return {std::move(record), {}};
}

// Owns the YAZ objects of one conversion and frees them on every return path. `cd` stays null
// until a character set is opened. Don't copy it: both copies would free the same pointers.
struct MarcHandle {
    yaz_marc_t mt = yaz_marc_create();
    WRBUF out = wrbuf_alloc();
    yaz_iconv_t cd = nullptr;
    ~MarcHandle() {
        if (cd) yaz_iconv_close(cd);
        wrbuf_destroy(out);
        yaz_marc_destroy(mt);
    }
};

bool isUtf8(const QByteArray& bytes) {
    // Invalid sequences decode to U+FFFD, so they do not come back as they were.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// Whether the record's directory (12-byte entries after the leader, up to the first field
// terminator) names tag 245.
bool directoryHas245(const QByteArray& record) {
    for (qsizetype at = 24; at + 3 <= record.size(); at += 12) {
        if (record.at(at) == kFieldTerminator) break;
        if (record.mid(at, 3) == "245") return true;
    }
    return false;
}

// Reads a fixed-width decimal number: "00714" gives 714. A place outside the bytes or a character
// that is no digit gives -1, which callers can tell from a real 0. Widths here are at most 9
// digits, so the result fits an int.
int digitsAt(const QByteArray& bytes, qsizetype at, int count) {
    if (at < 0 || at + count > bytes.size()) return -1;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const char c = bytes.at(at + i);
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Whether the lengths and places the record states agree with its bytes: the record length,
// the base address (the directory ends with a field terminator just before it) and every
// directory entry's field inside the data, ending with a field terminator.
bool structureHolds(const QByteArray& record) {
    // The stated length counts the whole record with its terminator. Empty input gives -1 and
    // fails here, before back() would need a byte.
    if (digitsAt(record, 0, 5) != record.size()) return false;
    if (record.back() != kRecordTerminator) return false;
    const int base = digitsAt(record, 12, 5);
    // The smallest base is 25: the 24 bytes of the leader and the terminator of an empty
    // directory.
    if (base <= 24 || base >= record.size() || record.at(base - 1) != kFieldTerminator)
        return false;
    // The leader states how wide the length and start numbers of a directory entry are; 0 or a
    // non-digit falls back to the usual 4 and 5, making 12 bytes with the tag. splitUtf8Record
    // must work out the same widths, or it would cut at places not checked here.
    const int lengthDigits = digitsAt(record, 20, 1) > 0 ? digitsAt(record, 20, 1) : 4;
    const int startDigits = digitsAt(record, 21, 1) > 0 ? digitsAt(record, 21, 1) : 5;
    const int entry = 3 + lengthDigits + startDigits;
    // With base 61 the directory has 61 - 1 - 24 = 36 bytes, three entries of 12.
    if ((base - 1 - 24) % entry != 0) return false;
    const qsizetype dataSize = record.size() - base - 1;  // without the record terminator
    for (qsizetype at = 24; at < base - 1; at += entry) {
        const int length = digitsAt(record, at + 3, lengthDigits);
        const int start = digitsAt(record, at + 3 + lengthDigits, startDigits);
        // A length includes the field's terminator, so it is at least 1. Two 9-digit numbers add
        // up to less than 2,000,000,000, so the sum cannot overflow.
        if (length < 1 || start < 0 || start + length > dataSize) return false;
        if (record.at(base + start + length - 1) != kFieldTerminator) return false;
    }
    return true;
}

// Guesses the character set when the caller names none. The leader's "a" or bytes that are valid
// UTF-8 decide first; otherwise tag 245, the title of MARC21, points to MARC-8, and its absence to
// ISO 5426 as used with UNIMARC.
QString defaultCharset(const QByteArray& record) {
    if ((record.size() > 9 && record.at(9) == 'a') || isUtf8(record)) return QStringLiteral("utf-8");
    return directoryHas245(record) ? QStringLiteral("marc8") : QStringLiteral("iso5426");
}

}  // namespace

// Takes each record element wherever it stands, so a lone record and a collection both work.
// Records completed before a syntax fault are kept, and the fault follows them as the last item. A
// well-formed document without records gives an empty list.
std::vector<MarcReadItem> readMarcXml(const QByteArray& bytes) {
    std::vector<MarcReadItem> items;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("record")) {
            MarcReadItem item = readRecordElement(xml);
            // The record was cut off by the fault, so its empty item is dropped and the fault is
            // reported below.
            if (xml.hasError()) break;
            items.push_back(std::move(item));
        }
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        items.push_back({std::nullopt, QStringLiteral("Hibás MARCXML a(z) %1. sorban: %2 !")
                                           .arg(xml.lineNumber())
                                           .arg(xml.errorString())});
    else if (xml.hasError())
        items.push_back({std::nullopt, QStringLiteral("A MARCXML csonka, a vége hiányzik !")});
    return items;
}

namespace {

// The fields of a record whose structure holds and whose data are UTF-8: the directory's
// entries in order, a control field's data, a data field's indicators and subfields.
MarcReadItem splitUtf8Record(const QByteArray& record) {
    MarcRecord out;
    out.leader = QString::fromLatin1(record.left(24));
    const int base = digitsAt(record, 12, 5);
    const int lengthDigits = digitsAt(record, 20, 1) > 0 ? digitsAt(record, 20, 1) : 4;
    const int startDigits = digitsAt(record, 21, 1) > 0 ? digitsAt(record, 21, 1) : 5;
    const int indicatorCount = digitsAt(record, 10, 1) >= 0 ? digitsAt(record, 10, 1) : 2;
    const int entry = 3 + lengthDigits + startDigits;
    int count = 0;
    for (qsizetype at = 24; at < base - 1; at += entry) {
        MarcField field;
        field.tag = QString::fromLatin1(record.mid(at, 3));
        if (!validTag(field.tag))
            return {std::nullopt, QStringLiteral("A rekordban hibás mezőcímke áll (%1) !")
                                      .arg(field.tag)};
        const int length = digitsAt(record, at + 3, lengthDigits);
        const int start = digitsAt(record, at + 3 + lengthDigits, startDigits);
        // Without the field terminator.
        const QByteArray data = record.mid(base + start, length - 1);
        if (++count > kMaxMarcSubfields) return {std::nullopt, tooManySubfields()};
        if (field.isControl()) {
            field.data = QString::fromUtf8(data);
            out.fields.push_back(std::move(field));
            continue;
        }
        const qsizetype firstCode = data.indexOf(kSubfieldDelimiter);
        // Whatever stands before the first delimiter is taken as indicators; the leader's count
        // matters only in a field without subfields. The next line pads or cuts them to two.
        const QByteArray indicators = data.left(firstCode < 0 ? indicatorCount : firstCode);
        field.indicators = QString::fromLatin1(indicators.leftJustified(2, ' ', true));
        // For "10", delimiter, "aCím", delimiter, "bAlcím" the first round stores code "a" with
        // "Cím", the second "b" with "Alcím". Without a delimiter firstCode is -1 and the loop is
        // not entered.
        for (qsizetype from = firstCode; from >= 0 && from < data.size();) {
            qsizetype to = data.indexOf(kSubfieldDelimiter, from + 1);
            if (to < 0) to = data.size();
            // A delimiter with nothing after it has no code to read, so it is passed over and not
            // counted.
            if (to > from + 1) {
                if (++count > kMaxMarcSubfields) return {std::nullopt, tooManySubfields()};
                const QString chunk = QString::fromUtf8(data.mid(from + 1, to - from - 1));
                field.subfields.push_back({chunk.at(0), chunk.mid(1)});
            }
            from = to;
        }
        out.fields.push_back(std::move(field));
    }
    return {std::move(out), {}};
}

}  // namespace

MarcReadItem readIso2709(const QByteArray& record, const QString& charset) {
    const QString structureError = QStringLiteral(
        "A rekord szerkezete hibás (a hossz- vagy címjegyzék-adatai nem egyeznek a "
        "tartalmával) !");
    // 99999 is the largest length the five digits of the leader can state.
    if (record.size() < 24 || record.size() > 99999)
        return {std::nullopt, QStringLiteral("A rekord fejléce (leader) hiányzik vagy hibás !")};
    for (int i = 0; i < 5; ++i)
        if (!std::isdigit(static_cast<unsigned char>(record.at(i))))
            return {std::nullopt,
                    QStringLiteral("A rekord fejléce (leader) hiányzik vagy hibás !")};
    if (!structureHolds(record)) return {std::nullopt, structureError};
    // A character set named by the caller goes before what the record says of itself.
    const QString from = charset.trimmed().isEmpty() ? defaultCharset(record) : charset.trimmed();
    if (from.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
        from.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0)
        return splitUtf8Record(record);
    // Another character set: YAZ converts the record to UTF-8 first.
    MarcHandle h;
    h.cd = yaz_iconv_open("utf-8", from.toLatin1().constData());
    if (!h.cd)
        return {std::nullopt, QStringLiteral("Ismeretlen karakterkészlet: %1 !").arg(from)};
    yaz_marc_iconv(h.mt, h.cd);
    if (yaz_marc_read_iso2709(h.mt, record.constData(), int(record.size())) <= 0)
        return {std::nullopt, structureError};
    // Marks the record as Unicode in its leader, in step with the data YAZ writes.
    yaz_marc_modify_leader(h.mt, 9, "a");
    if (yaz_marc_write_iso2709(h.mt, h.out) != 0)
        return {std::nullopt, QStringLiteral("A rekord nem alakítható át (hibás tartalom) !")};
    const QByteArray converted(wrbuf_buf(h.out), qsizetype(wrbuf_len(h.out)));
    // Letters can take more bytes in UTF-8: a field of 9000 bytes with 2000 letters that grow from
    // one byte to two needs 11000, more than a four-digit length can state. The check also gives
    // splitUtf8Record the structure it relies on.
    if (!structureHolds(converted))
        return {std::nullopt, QStringLiteral("A rekord UTF-8-ra alakítva túl hosszú !")};
    return splitUtf8Record(converted);
}

std::vector<MarcReadItem> readIso2709File(const QByteArray& bytes, const QString& charset) {
    std::vector<MarcReadItem> items;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Line ends and blanks between records are no record.
        while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(start))))
            ++start;
        if (start >= bytes.size()) break;
        qsizetype end = bytes.indexOf(kRecordTerminator, start);
        // The terminator stays with its record, since the stated length counts it. Without one the
        // rest of the file is passed on and comes back as an error item.
        end = end < 0 ? bytes.size() : end + 1;
        items.push_back(readIso2709(bytes.mid(start, end - start), charset));
        start = end;
    }
    return items;
}

// Blanks before the first "<" are allowed for XML. Anything else is read as ISO 2709, and empty
// input gives an empty list.
std::vector<MarcReadItem> readMarcFile(const QByteArray& bytes) {
    for (char c : bytes) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '<') return readMarcXml(bytes);
        break;
    }
    // A byte order mark before XML.
    if (bytes.startsWith("\xef\xbb\xbf")) return readMarcXml(bytes);
    return readIso2709File(bytes);
}

// XML is read without `charset`, as the document declares its own encoding. ISO 2709 gets the
// untrimmed bytes, because their number must equal the length stated in the leader.
MarcReadItem readServerRecord(const QByteArray& bytes, const QString& charset) {
    const QByteArray trimmed = bytes.trimmed();
    if (trimmed.startsWith('<')) {
        std::vector<MarcReadItem> items = readMarcXml(trimmed);
        if (items.size() == 1) return std::move(items.front());
        return {std::nullopt, items.empty() ? QStringLiteral("A rekord üres !") : items.back().error};
    }
    return readIso2709(bytes, charset);
}

// Tells the formats apart by the title field. A record with both 245 and 200, or with neither,
// counts as MARC21.
MarcFormat detectFormat(const MarcRecord& record) {
    if (!record.first(QStringLiteral("245")) && record.first(QStringLiteral("200")))
        return MarcFormat::Unimarc;
    return MarcFormat::Marc21;
}

}  // namespace polcaro::catalogue
