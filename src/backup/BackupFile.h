#pragma once
// Reading a backup file: its records in order, and the full check of a file (every record,
// every row against its table's columns, each table's count and digest against its end record
// and the manifest, the zstd checksum, nothing after the end). Nothing of the file is kept in
// memory beyond the record being read.

#include "backup/BackupFormat.h"
#include "backup/ZstdStream.h"

#include <QFile>
#include <memory>

namespace polcaro {
class Progress;
}

namespace polcaro::backup {

class BackupFileReader {
public:
    // Opens the file and checks its header; throws BackupError.
    explicit BackupFileReader(const QString& path);
    ~BackupFileReader();

    // The next record; `payload` holds its content. After the 'Z' record the reader checks
    // that the frame ended cleanly there.
    Tag next(QByteArray& payload);
    qint64 fileSize() const { return file_.size(); }

private:
    QFile file_;
    std::unique_ptr<ZstdReader> zstd_;
};

// What a checked file holds.
struct CheckedBackup {
    BackupInfo info;
    std::vector<TableDef> tables;
    Manifest manifest;
};

// Reads the whole file and checks it; throws BackupError with the damaged-file message.
// `progress`, when given, advances per row.
CheckedBackup checkBackupFile(const QString& path, Progress* progress = nullptr);

// Shared by the check and the restore: walks the records of an opened file, calling back for
// the table definitions and rows, and checks counts and digests against the end records and
// the manifest. Returns what the file holds.
struct RecordVisitor {
    virtual ~RecordVisitor() = default;
    virtual void info(const BackupInfo&) {}
    virtual void tableStart(const TableDef&) {}
    virtual void row(const TableDef&, QByteArray& payload) = 0;
    virtual void tableEnd(const TableDef&) {}
};
CheckedBackup walkBackupFile(BackupFileReader& reader, RecordVisitor& visitor);

QJsonObject parseJsonRecord(const QByteArray& payload);

}  // namespace polcaro::backup
