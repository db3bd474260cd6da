/*
 * Pulls tagged, length-prefixed records out of the zstd frame behind the plain file header and
 * proves the content while reading. checkBackupFile opens a BackupFileReader and hands it to
 * walkBackupFile, which drives next() and calls a RecordVisitor for the info, the tables and the
 * rows. The reader knows single records; their order is enforced by the walk. A reader serves one
 * pass, since nothing here rewinds it. Visitors get rows before their table's digest is compared,
 * so their work counts only once the walk has returned.
 */
#include "backup/BackupFile.h"

#include "backup/RawSession.h"
#include "backup/RowBlock.h"
#include "common/Progress.h"

#include <QJsonDocument>

namespace polcaro::backup {

namespace {

// A record is at most this long: a row with the largest photo the server can send, and then
// some. A longer length can only come from a damaged file.
constexpr std::uint64_t kMaxRecordSize = std::uint64_t(1) << 31;

}  // namespace

BackupFileReader::BackupFileReader(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("A mentés fájl nem nyitható meg: ") + file_.errorString());
    // The header lies outside the compressed frame and has to be consumed first, which leaves the
    // file at the frame's start for the ZstdReader. A shorter file yields fewer bytes here, and
    // checkFileHeader refuses them.
    checkFileHeader(file_.read(kFileHeaderSize));
    zstd_ = std::make_unique<ZstdReader>(file_);
}

BackupFileReader::~BackupFileReader() = default;

Tag BackupFileReader::next(QByteArray& payload) {
    char tag = 0;
    if (!zstd_->readByte(tag))
        throw BackupError(damagedFileMessage(QStringLiteral("hiányzik a mentés vége")));
    std::uint64_t length = 0;
    // The same varint as readVarint, but taken byte by byte from the stream, as no buffer exists
    // yet. Bytes 0x88 0x27 give 8 + (39 << 7) = 5000. An eleventh byte would need shift 70 and is
    // refused.
    for (int shift = 0;; shift += 7) {
        char byte = 0;
        if (shift >= 64 || !zstd_->readByte(byte))
            throw BackupError(damagedFileMessage(QStringLiteral("csonka rekord")));
        length |= std::uint64_t(std::uint8_t(byte) & 0x7f) << shift;
        if (!(std::uint8_t(byte) & 0x80)) break;
    }
    // Tested before the resize, so that a damaged length cannot ask for an enormous buffer.
    if (length > kMaxRecordSize)
        throw BackupError(damagedFileMessage(QStringLiteral("hibás rekordhossz")));
    payload.resize(qsizetype(length));
    zstd_->read(payload.data(), std::size_t(length));
    const auto t = Tag(tag);
    switch (t) {
        case Tag::Info:
        case Tag::Table:
        case Tag::Rows:
        case Tag::TableEnd:
        case Tag::Manifest:
            return t;
        case Tag::End:
            // The frame's end is examined only when this record is reached, so a caller that stops
            // earlier has not checked the whole file.
            if (!zstd_->atCleanEnd())
                throw BackupError(damagedFileMessage(QStringLiteral("adat a mentés vége után")));
            return t;
    }
    throw BackupError(damagedFileMessage(QStringLiteral("ismeretlen rekord")));
}

QJsonObject parseJsonRecord(const QByteArray& payload) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw BackupError(damagedFileMessage(QStringLiteral("hibás leírás")));
    return doc.object();
}

CheckedBackup walkBackupFile(BackupFileReader& reader, RecordVisitor& visitor) {
    CheckedBackup out;
    QByteArray payload;
    // All records share one payload buffer and next() overwrites it, so each record must be parsed
    // before the following one is read.
    auto expect = [&](Tag want) {
        if (reader.next(payload) != want)
            throw BackupError(damagedFileMessage(QStringLiteral("a rekordok sorrendje hibás")));
    };
    expect(Tag::Info);
    out.info = BackupInfo::fromJson(parseJsonRecord(payload));
    visitor.info(out.info);
    std::vector<ManifestEntry> seen;
    for (;;) {
        const Tag tag = reader.next(payload);
        if (tag == Tag::Manifest) break;
        if (tag != Tag::Table)
            throw BackupError(damagedFileMessage(QStringLiteral("a rekordok sorrendje hibás")));
        const TableDef table = TableDef::fromJson(parseJsonRecord(payload));
        visitor.tableStart(table);
        // The entry is built from the rows actually read, starting at zero, and later compared
        // with what the file claims.
        ManifestEntry entry{table.name, 0, {}};
        std::vector<DecodedValue> values;
        // The row is decoded first so that one not fitting the columns throws before it is
        // counted. The digest is taken before the visitor's call because the visitor gets a
        // non-const payload and may change it.
        const auto row = [&](QByteArray& rowPayload) {
            decodeRow(rowPayload, table.columns, values);
            entry.digest.addRow(rowPayload.constData(), std::size_t(rowPayload.size()));
            ++entry.rows;
            visitor.row(table, rowPayload);
        };
        Tag t;
        // A table without rows goes straight to its end record, with count 0 and a zero digest.
        while ((t = reader.next(payload)) == Tag::Rows)
            forEachBlockRow(payload, table.columns.size(), row);
        if (t != Tag::TableEnd)
            throw BackupError(damagedFileMessage(QStringLiteral("a rekordok sorrendje hibás")));
        // readVarint moves pos past the count and the digest is what follows: 300 rows take two
        // bytes, so the digest starts at offset 2.
        std::size_t pos = 0;
        const std::uint64_t rows =
            readVarint(payload.constData(), std::size_t(payload.size()), pos);
        const Digest digest = Digest::fromBytes(payload.mid(qsizetype(pos)));
        // The count has to agree in three places: the rows read, the end record and the definition
        // that came before the rows.
        if (rows != entry.rows || rows != table.rows || !(digest == entry.digest))
            throw BackupError(damagedFileMessage(
                QStringLiteral("a(z) %1 tábla sorai nem egyeznek az ellenőrző összeggel")
                    .arg(table.name)));
        visitor.tableEnd(table);
        out.tables.push_back(table);
        seen.push_back(entry);
    }
    out.manifest = Manifest::fromJson(parseJsonRecord(payload));
    // Entries are compared by position, so the same tables in another order fail too. The size
    // test comes first and keeps the index inside the manifest's list.
    bool same = out.manifest.tables.size() == seen.size();
    for (std::size_t i = 0; same && i < seen.size(); ++i)
        same = out.manifest.tables[i].name == seen[i].name &&
               out.manifest.tables[i].rows == seen[i].rows &&
               out.manifest.tables[i].digest == seen[i].digest;
    if (!same)
        throw BackupError(damagedFileMessage(QStringLiteral("a tartalomjegyzék nem egyezik")));
    expect(Tag::End);
    return out;
}

CheckedBackup checkBackupFile(const QString& path, Progress* progress) {
    // The guard is created in info() because the total is not known earlier. It belongs to the
    // counter, so it is released when the check returns or throws.
    struct Counter : RecordVisitor {
        Progress* progress = nullptr;
        std::uint64_t done = 0;
        std::unique_ptr<ProgressGuard> guard;
        void info(const BackupInfo& i) override {
            if (progress)
                guard = std::make_unique<ProgressGuard>(
                    *progress, QStringLiteral("A mentés ellenőrzése..."),
                    int(std::min<std::uint64_t>(i.totalRows, INT_MAX)));
        }
        void row(const TableDef&, QByteArray&) override {
            // Stepping once per 512 rows keeps the progress bar from slowing the check: 1300 rows
            // step at 512 and 1024.
            if (guard && (++done % 512) == 0) guard->step(int(done));
        }
    } counter;
    counter.progress = progress;
    BackupFileReader reader(path);
    return walkBackupFile(reader, counter);
}

}  // namespace polcaro::backup
