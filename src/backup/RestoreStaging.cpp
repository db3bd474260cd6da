/*
 * Fills one session's temporary tables from the records of a backup file, then proves the copy by
 * reading it back. The calls have to come in the file's order: info sets the batch size and the
 * progress display, tableStart makes a table and its inserter, row feeds that inserter, tableEnd
 * flushes and commits. verify comes last and pairs tables by position, so the staging list, the
 * file's tables and the manifest must share one order. Failures leave as exceptions.
 */
#include "backup/RestoreStaging.h"

#include "backup/RawSession.h"
#include "common/Progress.h"

#include <mysql.h>
#include <QRandomGenerator>

namespace polcaro::backup {

namespace {

// True when `sql` holds a ";" outside quotes: more than one statement.
bool hasStatementBreak(const QString& sql) {
    // Null outside quotes, otherwise the character that opened the quoted part. A doubled quote
    // closes and reopens at once, which gives the same result as skipping it.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            // A backslash hides the next character in strings, so \' does not end one. Between
            // backticks it is an ordinary character.
            if (ch == QLatin1Char('\\') && quote != QLatin1Char('`')) {
                ++i;
            } else if (ch == quote) {
                quote = QChar();
            }
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            return true;
        }
    }
    // Text that ends inside a quote is refused too, since its end cannot be judged.
    return !quote.isNull();
}

}  // namespace

// The file's CREATE TABLE, checked to be one CREATE TABLE of the table the record names, under
// `name` (TEMPORARY for a staging table).
QString tableCreate(const TableDef& t, const QString& name, bool temporary) {
    // Only this exact beginning is replaced; everything from the first column on is carried over
    // unchanged.
    const QString prefix = QStringLiteral("CREATE TABLE ") + quoted(t.name) + QStringLiteral(" (");
    if (!t.createStatement.startsWith(prefix) || hasStatementBreak(t.createStatement))
        throw BackupError(
            damagedFileMessage(QStringLiteral("a(z) %1 tábla leírása hibás").arg(t.name)));
    return (temporary ? QStringLiteral("CREATE TEMPORARY TABLE ") : QStringLiteral("CREATE TABLE ")) +
           quoted(name) + QStringLiteral(" (") + t.createStatement.mid(prefix.size());
}

namespace {

// The progress display counts in int: 3,000,000,000 rows become 2,147,483,647 instead of a
// negative number.
int progressValue(std::uint64_t n) {
    return int(std::min<std::uint64_t>(n, INT_MAX));
}

}  // namespace

// The token is a random number of at most ten hex digits. It keeps staging names from meeting a
// table that is already there, which a temporary table of the same name would hide.
StagingLoader::StagingLoader(MYSQL* mysql, Progress& progress,
                             std::function<void(const BackupInfo&)> onInfo, Before before)
    : mysql_(mysql),
      progress_(progress),
      onInfo_(std::move(onInfo)),
      before_(std::move(before)),
      token_(QString::number(QRandomGenerator::system()->generate64() % 0xFFFFFFFFFFull, 16)) {}

// Defined here because the header only declares the types that the unique_ptr members delete.
StagingLoader::~StagingLoader() = default;

void StagingLoader::info(const BackupInfo& info) {
    // Runs before the query below because it prepares the session.
    onInfo_(info);
    std::size_t packet = 16u << 20;
    if (mysql_real_query(mysql_, "SELECT @@max_allowed_packet", 27) == 0) {
        if (MYSQL_RES* r = mysql_store_result(mysql_)) {
            if (MYSQL_ROW row = mysql_fetch_row(r); row && row[0])
                packet = std::size_t(QByteArray(row[0]).toULongLong());
            mysql_free_result(r);
        }
    }
    // Half the server's limit, held between 64 KiB and 4 MiB: a 1 MiB packet gives 512 KiB, a 16
    // MiB one gives 4 MiB. When the query fails, 16 MiB is assumed.
    maxBatchBytes_ = std::clamp<std::size_t>(packet / 2, 64u << 10, 4u << 20);
    guard_ = std::make_unique<ProgressGuard>(progress_, QStringLiteral("Visszatöltés..."),
                                             progressValue(info.totalRows));
}

void StagingLoader::tableStart(const TableDef& t) {
    // The number in the name is the table's position in staging_, the same index verify uses.
    const QString staging =
        kStagingPrefix + token_ + QLatin1Char('_') + QString::number(staging_.size());
    const QString create = tableCreate(t, staging, true);
    before_(RestoreStep::Kind::Load, t.name);
    runStatement(mysql_, create, QStringLiteral("A(z) %1 tábla nem hozható létre").arg(t.name));
    // Added only after the CREATE succeeded, so the list never names a table that was not made.
    staging_.push_back(staging);
    // One transaction for each table's rows, closed in tableEnd.
    runStatement(mysql_, QStringLiteral("START TRANSACTION"),
                 QStringLiteral("A visszatöltés nem indítható"));
    inserter_ = std::make_unique<RowInserter>(mysql_, staging, t.columns, maxBatchBytes_);
}

void StagingLoader::row(const TableDef&, QByteArray& payload) {
    inserter_->add(std::move(payload));
    if ((++done_ % 512) == 0) guard_->step(progressValue(done_));
}

void StagingLoader::tableEnd(const TableDef& t) {
    // The last batch may be only partly filled; it has to be sent before the COMMIT.
    inserter_->flush();
    inserter_.reset();
    runStatement(mysql_, QStringLiteral("COMMIT"),
                 QStringLiteral("A(z) %1 tábla nem tölthető vissza").arg(t.name));
}

void StagingLoader::verify(const CheckedBackup& file) {
    guard_.reset();
    ProgressGuard guard(progress_, QStringLiteral("A visszatöltött adatok ellenőrzése..."),
                        progressValue(file.manifest.totalRows()));
    std::uint64_t done = 0;
    QByteArray payload;
    for (std::size_t i = 0; i < file.tables.size(); ++i) {
        const TableDef& t = file.tables[i];
        before_(RestoreStep::Kind::Verify, t.name);
        TableRowStream rows(mysql_, staging_[i], t.columns);
        std::vector<ValueKind> kinds;
        for (const ColumnDef& col : t.columns) kinds.push_back(col.kind);
        // The digest covers encoded bytes, so the rows are read back with the kinds the file gives
        // its columns.
        rows.setKinds(kinds);
        ManifestEntry got{t.name, 0, {}};
        while (rows.next(payload)) {
            got.digest.addRow(payload.constData(), std::size_t(payload.size()));
            ++got.rows;
            if ((++done % 512) == 0) guard.step(progressValue(done));
        }
        const ManifestEntry& want = file.manifest.tables[i];
        // The count alone would miss a changed value; the digest catches that.
        if (got.rows != want.rows || !(got.digest == want.digest))
            throw BackupError(
                QStringLiteral("A visszatöltött %1 tábla nem egyezik a mentéssel (%2 sor a "
                               "mentésben, %3 betöltve), a visszatöltés elmaradt !")
                    .arg(t.name)
                    .arg(want.rows)
                    .arg(got.rows));
    }
}

}  // namespace polcaro::backup
