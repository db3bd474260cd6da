/*
 * Turns the parts of the format into bytes or JSON and back: header, varints, table descriptions,
 * manifest and digests. Each toJson and fromJson pair must keep the same key names, and row counts
 * travel as decimal strings. The byte readers test every bound before they touch data and throw
 * BackupError. A missing JSON key becomes an empty or zero value unless a test follows, as for a
 * table's name and columns. Varints carry lengths and counts, and encodedValueEnd builds on them
 * to step over row values.
 */
#include "backup/BackupFormat.h"

#include <xxhash.h>
#include <QJsonArray>
#include <QtEndian>
#include <cstring>

namespace polcaro::backup {

namespace {

// Double and WholeDouble share a name, and the first match wins in kindFromName, so "double" reads
// back as Double. Keep Double ahead of WholeDouble.
const std::pair<ValueKind, const char*> kKindNames[] = {
    {ValueKind::Null, "null"},         {ValueKind::Int, "int"},   {ValueKind::UInt, "uint"},
    {ValueKind::Double, "double"},     {ValueKind::Text, "text"}, {ValueKind::Bytes, "bytes"},
    {ValueKind::WholeDouble, "double"}};

}  // namespace

QString kindName(ValueKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return QString::fromLatin1(name);
    // Reached only by a number outside the enum, since every enumerator has a row in the list.
    return QStringLiteral("text");
}

ValueKind kindFromName(const QString& name) {
    for (const auto& [k, n] : kKindNames)
        if (name == QLatin1String(n)) return k;
    // There is no fallback here, because a wrongly guessed kind would misread the column. A
    // missing "kind" arrives as an empty name and is refused as well.
    throw BackupError(damagedFileMessage(QStringLiteral("ismeretlen oszloptípus: ") + name));
}

void Digest::addRow(const char* payload, std::size_t size) {
    const XXH128_hash_t h = XXH3_128bits(payload, size);
    // The halves are summed separately, with no carry from low to high, and wrap as unsigned
    // numbers do. With a sum, two identical rows both count; with XOR they would cancel out.
    low += h.low64;
    high += h.high64;
}

QByteArray Digest::bytes() const {
    // Low half first, each in a fixed byte order, so the stored digest is the same on every
    // machine.
    QByteArray b(16, Qt::Uninitialized);
    qToLittleEndian(low, b.data());
    qToLittleEndian(high, b.data() + 8);
    return b;
}

Digest Digest::fromBytes(const QByteArray& b) {
    Digest d;
    // A wrong length is not reported here: it gives the zero digest, which is also that of a table
    // without rows, and the comparison is left to the caller.
    if (b.size() != 16) return d;
    d.low = qFromLittleEndian<std::uint64_t>(b.constData());
    d.high = qFromLittleEndian<std::uint64_t>(b.constData() + 8);
    return d;
}

QString Digest::hex() const {
    return QString::fromLatin1(bytes().toHex());
}

Digest Digest::fromHex(const QString& hex) {
    return fromBytes(QByteArray::fromHex(hex.toLatin1()));
}

QJsonObject TableDef::toJson() const {
    QJsonArray cols;
    for (const ColumnDef& c : columns)
        cols.append(QJsonObject{{QStringLiteral("name"), c.name},
                                {QStringLiteral("type"), c.type},
                                {QStringLiteral("kind"), kindName(c.kind)},
                                {QStringLiteral("invisible"), c.invisible}});
    // The count is written as text because a JSON number may pass through a double, which is exact
    // only up to 2^53: 9007199254740993 would come back as 9007199254740992.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("create"), createStatement},
            {QStringLiteral("rows"), QString::number(rows)},
            {QStringLiteral("columns"), cols}};
}

TableDef TableDef::fromJson(const QJsonObject& o) {
    TableDef t;
    t.name = o.value(QStringLiteral("name")).toString();
    t.createStatement = o.value(QStringLiteral("create")).toString();
    // Missing or non-numeric text gives 0; walkBackupFile then compares the count with the rows it
    // read.
    t.rows = o.value(QStringLiteral("rows")).toString().toULongLong();
    for (const QJsonValue& v : o.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        t.columns.push_back({c.value(QStringLiteral("name")).toString(),
                             c.value(QStringLiteral("type")).toString(),
                             kindFromName(c.value(QStringLiteral("kind")).toString()),
                             c.value(QStringLiteral("invisible")).toBool()});
    }
    // The walk needs both: the columns to decode the rows and the name to match the manifest.
    if (t.name.isEmpty() || t.columns.empty())
        throw BackupError(damagedFileMessage(QStringLiteral("hibás táblaleírás")));
    return t;
}

QJsonObject BackupInfo::toJson() const {
    return {{QStringLiteral("format"), format},
            {QStringLiteral("database"), database},
            {QStringLiteral("charset"), charset},
            {QStringLiteral("collation"), collation},
            {QStringLiteral("server"), server},
            {QStringLiteral("created"), created},
            {QStringLiteral("schemaSteps"), QJsonArray::fromStringList(schemaSteps)},
            {QStringLiteral("rows"), QString::number(totalRows)}};
}

BackupInfo BackupInfo::fromJson(const QJsonObject& o) {
    BackupInfo i;
    // Read but not tested here; the version that decides whether a file is readable is the one in
    // the header, see checkFileHeader.
    i.format = o.value(QStringLiteral("format")).toInt();
    i.database = o.value(QStringLiteral("database")).toString();
    i.charset = o.value(QStringLiteral("charset")).toString();
    i.collation = o.value(QStringLiteral("collation")).toString();
    i.server = o.value(QStringLiteral("server")).toString();
    i.created = o.value(QStringLiteral("created")).toString();
    i.totalRows = o.value(QStringLiteral("rows")).toString().toULongLong();
    for (const QJsonValue& v : o.value(QStringLiteral("schemaSteps")).toArray())
        i.schemaSteps.append(v.toString());
    return i;
}

std::uint64_t Manifest::totalRows() const {
    std::uint64_t n = 0;
    for (const ManifestEntry& e : tables) n += e.rows;
    return n;
}

QJsonObject Manifest::toJson() const {
    QJsonArray list;
    for (const ManifestEntry& e : tables)
        list.append(QJsonObject{{QStringLiteral("name"), e.name},
                                {QStringLiteral("rows"), QString::number(e.rows)},
                                {QStringLiteral("digest"), e.digest.hex()}});
    return {{QStringLiteral("tables"), list},
            {QStringLiteral("totalRows"), QString::number(totalRows())}};
}

// The stored "totalRows" is not read back, as totalRows() adds up the entries.
Manifest Manifest::fromJson(const QJsonObject& o) {
    Manifest m;
    for (const QJsonValue& v : o.value(QStringLiteral("tables")).toArray()) {
        const QJsonObject e = v.toObject();
        m.tables.push_back({e.value(QStringLiteral("name")).toString(),
                            e.value(QStringLiteral("rows")).toString().toULongLong(),
                            Digest::fromHex(e.value(QStringLiteral("digest")).toString())});
    }
    return m;
}

void appendVarint(QByteArray& out, std::uint64_t v) {
    // 64 bits in groups of 7 need at most ten bytes.
    char buf[10];
    int n = 0;
    // Lowest group first, the high bit meaning that more follows. 300 gives 44 | 0x80 = 0xAC, then
    // 300 >> 7 = 2, so the bytes are 0xAC 0x02.
    while (v >= 0x80) {
        buf[n++] = char((v & 0x7f) | 0x80);
        v >>= 7;
    }
    buf[n++] = char(v);
    out.append(buf, n);
}

std::uint64_t readVarint(const char* data, std::size_t size, std::size_t& pos) {
    std::uint64_t v = 0;
    // The tenth byte is read at shift 63. If it still announces another one, the loop ends and the
    // number is refused.
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= size) throw BackupError(damagedFileMessage(QStringLiteral("csonka rekord")));
        const auto byte = std::uint8_t(data[pos++]);
        v |= std::uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return v;
    }
    throw BackupError(damagedFileMessage(QStringLiteral("hibás szám")));
}

// Steps over one value without decoding it; the result is where the next value starts. A text
// "abc" at position 0 is a kind byte, the length 3 and three bytes, so its end is 5.
std::size_t encodedValueEnd(const char* data, std::size_t size, std::size_t pos) {
    if (pos >= size) throw BackupError(damagedFileMessage(QStringLiteral("csonka sor")));
    switch (ValueKind(std::uint8_t(data[pos++]))) {
        case ValueKind::Null:
            return pos;
        case ValueKind::Int:
        case ValueKind::UInt:
        case ValueKind::WholeDouble:
            // Only the position matters, so the number is dropped and its sign encoding plays no
            // part.
            readVarint(data, size, pos);
            return pos;
        case ValueKind::Double:
            // pos is at most size after the kind byte, so the subtraction cannot wrap.
            if (size - pos < 8)
                throw BackupError(damagedFileMessage(QStringLiteral("csonka szám")));
            return pos + 8;
        case ValueKind::Text:
        case ValueKind::Bytes: {
            const std::uint64_t n = readVarint(data, size, pos);
            // Compared with the bytes left and not as pos + n > size, because a huge n from a
            // damaged file could overflow that sum.
            if (n > size - pos)
                throw BackupError(damagedFileMessage(QStringLiteral("csonka érték")));
            return pos + std::size_t(n);
        }
    }
    throw BackupError(damagedFileMessage(QStringLiteral("ismeretlen értéktípus")));
}

QByteArray fileHeader() {
    // The zero fill supplies the flags and the reserved bytes; only the first ten bytes are
    // written below.
    QByteArray h(kFileHeaderSize, '\0');
    std::memcpy(h.data(), kMagic, 8);
    qToLittleEndian(kFormatVersion, h.data() + 8);
    return h;
}

void checkFileHeader(const QByteArray& header) {
    // The size is tested first so that memcmp never reads past a short header.
    if (header.size() < kFileHeaderSize || std::memcmp(header.constData(), kMagic, 8) != 0)
        throw BackupError(QStringLiteral("A fájl nem Polcaro mentés !"));
    const auto version = qFromLittleEndian<std::uint16_t>(header.constData() + 8);
    // Exactly one version passes. Older and newer files get their own messages, since such a file
    // need not be damaged.
    if (version < kFormatVersion)
        throw BackupError(
            QStringLiteral("A mentés a program egy korábbi, már nem olvasható formátumában "
                           "készült (formátum: %1), nem tölthető vissza !")
                .arg(version));
    if (version > kFormatVersion)
        throw BackupError(
            QStringLiteral("A mentés a program egy újabb változatával készült (formátum: %1), "
                           "ez a változat nem tudja visszatölteni !")
                .arg(version));
}

QString damagedFileMessage(const QString& detail) {
    return QStringLiteral("A mentés fájl sérült vagy hiányos, nem tölthető vissza ! (%1)")
        .arg(detail);
}

}  // namespace polcaro::backup
