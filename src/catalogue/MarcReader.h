#pragma once
// Reading MARC records from their two exchange forms: ISO 2709 (the record bytes in the
// record's character set, decoded by YAZ and converted to Unicode) and MARCXML (UTF-8 XML, a
// <collection> of <record>s or a single <record>). Outside input: a record that does not
// hold together (lengths that lie, no leader, a broken directory, bad XML, more subfields
// than any book needs) gives an error text instead of a record; it never stops the reading
// of the records after it.

#include "catalogue/MarcRecord.h"

#include <QByteArray>
#include <optional>

namespace polcaro::catalogue {

// One record read, or why it could not be read.
struct MarcReadItem {
    std::optional<MarcRecord> record;
    QString error;
};

// The most subfields (and control fields) a record may hold.
constexpr int kMaxMarcSubfields = 10000;

// Every record of a MARCXML document. A document that is not well-formed XML ends with an
// item naming the fault and its line; the records before it stay.
std::vector<MarcReadItem> readMarcXml(const QByteArray& xml);

// One ISO 2709 record (the bytes up to and including its record terminator). `charset`
// names the character set of its data (a YAZ/iconv name such as "marc-8", "iso-8859-2",
// "utf-8"); empty: UTF-8 when the leader says so or the bytes are valid UTF-8, else MARC-8
// for a MARC21 record (it has tag 245) and ISO 5426 for a UNIMARC one.
MarcReadItem readIso2709(const QByteArray& record, const QString& charset = {});

// Every record of an ISO 2709 file: records end at the record terminator (0x1D), so a record
// whose lengths lie spoils only itself. Blank space between records (line ends some tools
// add) is skipped.
std::vector<MarcReadItem> readIso2709File(const QByteArray& bytes, const QString& charset = {});

// A file in either form: MARCXML when its first non-blank character is "<", else ISO 2709.
std::vector<MarcReadItem> readMarcFile(const QByteArray& bytes);

// One record as a catalogue server sends it: ISO 2709 bytes or a MARCXML record.
MarcReadItem readServerRecord(const QByteArray& bytes, const QString& charset);

// The format a record is in: UNIMARC when it has a title in 200 and no 245, else MARC21.
MarcFormat detectFormat(const MarcRecord& record);

}  // namespace polcaro::catalogue
