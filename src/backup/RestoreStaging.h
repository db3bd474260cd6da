#pragma once
// The first half of a restore: the file's tables loaded into staging tables of the target
// database (`polcaro_vt_<token>_<n>`, made from the file's CREATE TABLE text with only the name
// changed), then each staging table read back from the server and its count and digest
// compared with the manifest. Nothing of the target's own tables is touched here.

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

// Every staging table's name starts with this; a table of that name left in a database is the
// remainder of a restore that was cut off.
inline const QString kStagingPrefix = QStringLiteral("polcaro_vt_");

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
