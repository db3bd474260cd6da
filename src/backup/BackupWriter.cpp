/*
 * Works in two passes over one database session: describe() collects the charset, table
 * definitions and row counts, then writeBackup streams the rows. The records go out as Info, then
 * for each table Table, Rows blocks and TableEnd, and at the end Manifest and End. Both passes run
 * in the same transaction, so the count from the first must equal the rows streamed in the second,
 * and a difference fails the backup. The finished part file is read back before it is renamed to
 * its final path.
 */
#include "backup/BackupWriter.h"

#include "backup/BackupFile.h"
#include "backup/RawSession.h"
#include "backup/RowBlock.h"
#include "backup/ZstdStream.h"
#include "common/Progress.h"

#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>
#include <filesystem>

namespace polcaro::backup {

namespace {

// A head is one tag byte followed by the payload size as a varint. The size goes out before the
// payload, so it must be known in full by then.
void writeRecordHead(ZstdWriter& out, Tag tag, std::size_t size) {
    QByteArray head;
    head.append(char(tag));
    appendVarint(head, std::uint64_t(size));
    out.write(head);
}

void writeRecord(ZstdWriter& out, Tag tag, const QByteArray& payload) {
    writeRecordHead(out, tag, std::size_t(payload.size()));
    out.write(payload);
}

// The size is asked for before take() hands the bytes over, because the head precedes them in the
// stream. No payload copy is made just to measure it.
void writeBlock(ZstdWriter& out, RowBlockBuilder& block) {
    writeRecordHead(out, Tag::Rows, block.payloadSize());
    block.take([&](const char* data, std::size_t size) { out.write(data, size); });
}

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::vector<ColumnDef> storedColumns(const db::Connection& c, const QString& database,
                                     const QString& table) {
    // Generated columns are computed by the server and cannot be written; every other column,
    // invisible ones included, is carried.
    QSqlQuery q = c.exec(QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, EXTRA FROM "
                                        "information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND "
                                        "TABLE_NAME = ? AND IS_GENERATED = 'NEVER' "
                                        "ORDER BY ORDINAL_POSITION"),
                         {database, table}, QStringLiteral("backup columns"));
    // ValueKind::Text is only a placeholder here; writeBackup replaces it with the kind the server
    // reports for the result. The ordinal order matters: it becomes the order of the SELECT list
    // and so of the values in each row payload.
    std::vector<ColumnDef> columns;
    while (q.next())
        columns.push_back(
            {q.value(0).toString(), q.value(1).toString(), ValueKind::Text,
             q.value(2).toString().contains(QLatin1String("INVISIBLE"), Qt::CaseInsensitive)});
    return columns;
}

struct Snapshot {
    BackupInfo info;
    std::vector<TableDef> tables;
};

// Must run inside the snapshot transaction. Table names are used without the database name, so
// `database` has to be the one the session was opened on.
Snapshot describe(const db::Connection& c, const QString& database) {
    Snapshot s;
    s.info.database = database;
    s.info.created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    {
        QSqlQuery q = c.exec(QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME, "
                                            "DEFAULT_COLLATION_NAME, VERSION() FROM "
                                            "information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
                             {database}, QStringLiteral("backup database"));
        // No row means the schema does not exist or the login cannot see it; the backup stops
        // before a file is created.
        if (!q.next())
            throw BackupError(QStringLiteral("A(z) %1 adatbázis nem található !").arg(database));
        s.info.charset = q.value(0).toString();
        s.info.collation = q.value(1).toString();
        s.info.server = q.value(2).toString();
    }
    // The names are read out and their query is closed before the per-table queries run on the
    // same session.
    QStringList names;
    {
        QSqlQuery q = c.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                            "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE' "
                                            "ORDER BY TABLE_NAME"),
                             {database}, QStringLiteral("backup tables"));
        while (q.next()) names.append(q.value(0).toString());
    }
    for (const QString& name : names) {
        TableDef t;
        t.name = name;
        t.columns = storedColumns(c, database, name);
        QSqlQuery create = c.exec(QStringLiteral("SHOW CREATE TABLE %1").arg(quoted(name)), {},
                                  QStringLiteral("backup definition"));
        // The result has the table's name in column 0 and the CREATE statement in column 1.
        if (create.next()) t.createStatement = create.value(1).toString();
        // Counted inside the snapshot: the rows the backup will read.
        QSqlQuery count = c.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(name)), {},
                                 QStringLiteral("backup count"));
        if (count.next()) t.rows = count.value(0).toULongLong();
        s.info.totalRows += t.rows;
        // The step names are taken from the table's first stored column, whatever it is called.
        // The rows of this table are also backed up like those of the others.
        if (name == kSchemaStepTable && !t.columns.empty()) {
            QSqlQuery steps = c.exec(QStringLiteral("SELECT %1 FROM %2")
                                         .arg(quoted(t.columns.front().name), quoted(name)),
                                     {}, QStringLiteral("backup schema steps"));
            while (steps.next()) s.info.schemaSteps.append(steps.value(0).toString());
        }
        // A table without stored columns would give an empty SELECT list. `t` is moved away here,
        // so nothing may read it after this line.
        if (!t.columns.empty()) s.tables.push_back(std::move(t));
    }
    return s;
}

}  // namespace

BackupSummary writeBackup(const db::ConnectionSettings& settings, const QString& path,
                          Progress& progress, const BackupOptions& options) {
    if (settings.database.isEmpty())
        throw BackupError(QStringLiteral("Nincs kiválasztott adatbázis !"));
    // The random suffix keeps the connection names of two backups in one process apart.
    db::Connection c(QStringLiteral("polcaro-backup-") +
                     QUuid::createUuid().toString(QUuid::Id128));
    c.setSettings(settings);
    c.connect();
    // The raw handle belongs to `c`: it is not closed here and is usable only while that session
    // stays open.
    st_mysql* mysql = sessionHandle(c);
    // Must come before START TRANSACTION, since the level applies to transactions begun later, and
    // WITH CONSISTENT SNAPSHOT takes a snapshot only at REPEATABLE READ.
    c.execDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    // The guard marks the session as inside a transaction, so a lost session fails the backup
    // instead of being opened again silently without the snapshot.
    db::Transaction snapshotGuard(c);
    c.execDirect(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
    Snapshot snapshot = describe(c, settings.database);

    // The part file lies in the same directory as the target, so the later rename stays within one
    // file system. A leftover part file is truncated.
    const QString partPath = path + QStringLiteral(".part");
    QFile file(partPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BackupError(QStringLiteral("A mentés fájl nem hozható létre: ") + file.errorString());
    BackupSummary summary;
    try {
        {
            file.write(fileHeader());
            ZstdWriter out(file, options.compressionLevel, options.compressionWorkers);
            // Info comes first and carries totalRows, which is why the rows are counted before
            // they are streamed.
            writeRecord(out, Tag::Info, json(snapshot.info.toJson()));
            // The progress range is an int, so larger totals are capped at INT_MAX, as `done` is
            // below.
            ProgressGuard guard(progress, QStringLiteral("Adatok mentése..."),
                                int(std::min<std::uint64_t>(snapshot.info.totalRows, INT_MAX)));
            std::uint64_t done = 0;
            QByteArray payload;
            for (TableDef& table : snapshot.tables) {
                // The result is unbuffered, so no other statement can run on this session until
                // `rows` is destroyed at the end of the iteration.
                TableRowStream rows(mysql, table.name, table.columns);
                const std::vector<ValueKind> kinds = rows.resultKinds();
                // The kinds must be filled in before the Table record is written, because that
                // record describes the columns to the reader.
                for (std::size_t i = 0; i < kinds.size(); ++i) table.columns[i].kind = kinds[i];
                writeRecord(out, Tag::Table, json(table.toJson()));
                ManifestEntry entry{table.name, 0, {}};
                RowBlockBuilder block(table.columns.size());
                while (rows.next(payload)) {
                    entry.digest.addRow(payload.constData(), std::size_t(payload.size()));
                    ++entry.rows;
                    block.add(payload);
                    if (block.full()) writeBlock(out, block);
                    // `done` runs on across tables: 300 rows in one and 300 in the next report
                    // once, at 512.
                    if ((++done % 512) == 0)
                        guard.step(int(std::min<std::uint64_t>(done, INT_MAX)));
                }
                // Writes the last, partly filled block. An empty table gets no Rows record, only
                // Table and TableEnd.
                if (!block.empty()) writeBlock(out, block);
                if (entry.rows != table.rows)
                    throw BackupError(
                        QStringLiteral("A(z) %1 tábla sorainak száma olvasás közben megváltozott !")
                            .arg(table.name));
                // The payload is the row count as a varint, then the digest of the row payloads in
                // the order they were read.
                QByteArray end;
                appendVarint(end, entry.rows);
                end.append(entry.digest.bytes());
                writeRecord(out, Tag::TableEnd, end);
                summary.manifest.tables.push_back(entry);
            }
            writeRecord(out, Tag::Manifest, json(summary.manifest.toJson()));
            writeRecord(out, Tag::End, {});
            out.finish();
            // flush() moves Qt's buffer to the system and fsync moves that to the disk, so the
            // order matters. It follows out.finish(), which may still write to the file.
            if (!file.flush() || ::fsync(file.handle()) != 0)
                throw BackupError(QStringLiteral("A mentés fájl nem írható: ") +
                                  file.errorString());
            file.close();
            // Ends the transaction before the read-back, so the server need not hold the snapshot
            // during it.
            snapshotGuard.commit();
        }

        // The file as it lies on the disk must read back whole and match what was read.
        const CheckedBackup checked = checkBackupFile(partPath, &progress);
        // The part file is compared with the total counted in memory while reading, which ties it
        // to this run.
        if (checked.manifest.totalRows() != summary.manifest.totalRows())
            throw BackupError(QStringLiteral("A mentés ellenőrzése nem sikerült !"));
        std::error_code ec;
        // On POSIX the rename replaces an existing file in one step, so `path` holds either the
        // old backup or the new one.
        std::filesystem::rename(QFile::encodeName(partPath).toStdString(),
                                QFile::encodeName(path).toStdString(), ec);
        if (ec)
            throw BackupError(QStringLiteral("A mentés fájl nem nevezhető át: ") +
                              QString::fromStdString(ec.message()));
    } catch (...) {
        // Reached from the writing, the check and the rename alike; the original exception goes on
        // to the caller.
        file.close();
        QFile::remove(partPath);
        throw;
    }
    summary.path = path;
    summary.info = snapshot.info;
    summary.fileBytes = QFileInfo(path).size();
    return summary;
}

}  // namespace polcaro::backup
