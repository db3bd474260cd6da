#pragma once
// The first half of a restore: the file's tables loaded into staging tables of the restore's
// own session (`polcaro_vt_<token>_<n>`, TEMPORARY tables made from the file's CREATE TABLE text
// with only the name changed: they go with the session, whatever ends it), then each staging
// table read back from the server and its count and digest compared with the manifest. Nothing
// of the target's own tables is touched here.

#include "backup/BackupFile.h"
#include "backup/Restore.h"

#include <functional>
#include <memory>

struct st_mysql;

namespace polcaro {
class Progress;
class ProgressGuard;
}  // namespace polcaro

namespace polcaro::backup {

class RowInserter;

// Every staging table's name starts with this.
inline const QString kStagingPrefix = QStringLiteral("polcaro_vt_");

// The file's CREATE TABLE of `t`, checked to be one CREATE TABLE of that table, under `name`;
// TEMPORARY when `temporary`. A damaged definition is refused as a damaged file.
QString tableCreate(const TableDef& t, const QString& name, bool temporary);

class StagingLoader : public RecordVisitor {
public:
    using Before = std::function<void(RestoreStep::Kind, const QString& table)>;
    // `onInfo` runs when the file's header has been read, before the first table is made (it
    // prepares the target and the session); `before` before each table is made (Load) and
    // before each is read back (Verify).
    StagingLoader(st_mysql* mysql, Progress& progress,
                  std::function<void(const BackupInfo&)> onInfo, Before before);
    ~StagingLoader() override;

    void info(const BackupInfo& info) override;
    void tableStart(const TableDef& t) override;
    void row(const TableDef&, QByteArray& payload) override;
    void tableEnd(const TableDef& t) override;

    // Reads every staging table back and compares it with the manifest; throws BackupError.
    void verify(const CheckedBackup& file);

    // The staging table of the file's i-th table; made ones only.
    const std::vector<QString>& stagingTables() const { return staging_; }

private:
    st_mysql* mysql_;
    Progress& progress_;
    std::function<void(const BackupInfo&)> onInfo_;
    Before before_;
    QString token_;
    std::size_t maxBatchBytes_ = 4u << 20;
    std::vector<QString> staging_;
    std::unique_ptr<RowInserter> inserter_;
    std::unique_ptr<ProgressGuard> guard_;
    std::uint64_t done_ = 0;
};

}  // namespace polcaro::backup
