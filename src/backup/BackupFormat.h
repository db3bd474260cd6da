#pragma once
// The backup file format ("Polcaro mentés", version 2). All numbers are little-endian.
//
//   file    := header(16 bytes) zstd-frame
//   header  := "PolcaroB" (8 bytes) | format version u16 | flags u16 (0) | reserved u32 (0)
//   frame   := one zstd frame with its content checksum (XXH64), holding the record stream
//   stream  := 'H' info { 'T' table { 'B' block } 'E' table-end } 'M' manifest 'Z'
//   record  := tag u8 | payload length varint | payload
//
// A 'B' record holds a block of rows stored column by column (RowBlock.h). Version 1, never
// released, wrote one record per row; its files are refused.
//
// 'H' and 'T' and 'M' carry compact JSON (UTF-8):
//   H: {"format":2, "database", "charset", "collation", "server", "created" (ISO UTC),
//       "schemaSteps": [names recorded in the schema step table, when it exists],
//       "rows": total rows}
//   T: {"name", "create" (the server's SHOW CREATE TABLE text), "rows" (count in the snapshot),
//       "columns": [{"name", "type" (COLUMN_TYPE), "kind", "invisible"}]}
//      Every stored column is listed, invisible ones included; generated columns are left out
//      (the server computes them again).
//   A row (of a block) is one value per listed column, each a kind byte and its data:
//       0 null | 1 signed integer, zigzag varint | 2 unsigned integer, varint |
//       3 double, 8 bytes IEEE | 4 text, varint length + UTF-8 | 5 bytes, varint length + bytes |
//       6 double holding a whole number (below 2^53), zigzag varint (prices and rates mostly are)
//   E: rows varint | digest 16 bytes
//   M: {"tables": [{"name", "rows", "digest" (32 hex digits)}], "totalRows"}
//
// A table's digest is the sum, modulo 2^64 per half, of the XXH3-128 hashes of its row
// payloads: it does not depend on the order in which the rows are read, so the restore can
// compute it again from the rows it loaded. A file cut short ends without its frame end; a
// changed byte fails the frame checksum, a record check or a digest.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace polcaro::backup {

// A failure of backup or restore; the text is the user's message.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

inline constexpr char kMagic[8] = {'P', 'o', 'l', 'c', 'a', 'r', 'o', 'B'};
inline constexpr std::uint16_t kFormatVersion = 2;
inline constexpr int kFileHeaderSize = 16;
// The suffix the program gives its backup files.
inline const QString kFileSuffix = QStringLiteral("pmentes");
inline const QString kFileFilter = QStringLiteral("Polcaro mentés (*.pmentes)");

enum class Tag : char {
    Info = 'H',
    Table = 'T',
    Rows = 'B',
    TableEnd = 'E',
    Manifest = 'M',
    End = 'Z'
};

enum class ValueKind : std::uint8_t {
    Null = 0,
    Int = 1,
    UInt = 2,
    Double = 3,
    Text = 4,
    Bytes = 5,
    WholeDouble = 6
};

QString kindName(ValueKind kind);
ValueKind kindFromName(const QString& name);

// Order-independent digest of a table's rows.
struct Digest {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    void addRow(const char* payload, std::size_t size);
    bool operator==(const Digest&) const = default;
    QString hex() const;
    QByteArray bytes() const;
    static Digest fromBytes(const QByteArray& b);
    static Digest fromHex(const QString& hex);
};

struct ColumnDef {
    QString name;
    QString type;  // COLUMN_TYPE as the server reports it
    ValueKind kind = ValueKind::Text;
    bool invisible = false;
};

struct TableDef {
    QString name;
    QString createStatement;
    std::uint64_t rows = 0;  // the count in the snapshot
    std::vector<ColumnDef> columns;

    QJsonObject toJson() const;
    static TableDef fromJson(const QJsonObject& o);
};

struct BackupInfo {
    int format = kFormatVersion;
    QString database;
    QString charset;
    QString collation;
    QString server;
    QString created;  // ISO 8601, UTC
    QStringList schemaSteps;
    std::uint64_t totalRows = 0;  // rows of every table in the snapshot

    QJsonObject toJson() const;
    static BackupInfo fromJson(const QJsonObject& o);
};

struct ManifestEntry {
    QString name;
    std::uint64_t rows = 0;
    Digest digest;
};

struct Manifest {
    std::vector<ManifestEntry> tables;
    std::uint64_t totalRows() const;

    QJsonObject toJson() const;
    static Manifest fromJson(const QJsonObject& o);
};

// --- Encoding helpers ------------------------------------------------------------------------

void appendVarint(QByteArray& out, std::uint64_t v);
// Reads a varint at `pos` of [data, data+size); advances pos; throws BackupError when cut.
std::uint64_t readVarint(const char* data, std::size_t size, std::size_t& pos);
// The end of the encoded value at `pos` of [data, data+size); throws BackupError when the
// value is cut or of no known kind.
std::size_t encodedValueEnd(const char* data, std::size_t size, std::size_t pos);
QByteArray fileHeader();
// Throws BackupError unless `header` is a file header of a format this program reads.
void checkFileHeader(const QByteArray& header);

// The messages of a damaged file.
QString damagedFileMessage(const QString& detail);

}  // namespace polcaro::backup
