#pragma once
// The MariaDB C API on the session of a db::Connection. The connection opens the session with
// the program's options (character set, strict mode, timeouts and whatever the login adds), and
// the backup then streams results row by row (QtSql would hold a whole result in memory) and
// inserts with bound parameters in batches.

#include "backup/BackupFormat.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

struct st_mysql;
struct st_mysql_res;
struct st_mysql_stmt;
struct st_mysql_bind;

namespace polcaro::db {
class Connection;
}

namespace polcaro::backup {

// The session of an open connection. Throws BackupError when the driver gives no handle.
st_mysql* sessionHandle(const db::Connection& connection);
// Runs one statement with no parameters and no result; throws BackupError with the server's
// text, prefixed by `what`.
void runStatement(st_mysql* mysql, const QString& sql, const QString& what);
// A table name back-quoted.
QString quoted(const QString& name);
// The columns' names back-quoted, separated by commas.
QString columnList(const std::vector<ColumnDef>& columns);

// Reads the rows of one table (the given columns, in that order) as they arrive from the
// server, one row in memory at a time, and encodes each as a row payload of the file format.
class TableRowStream {
public:
    TableRowStream(st_mysql* mysql, const QString& table, const std::vector<ColumnDef>& columns);
    ~TableRowStream();
    TableRowStream(const TableRowStream&) = delete;
    TableRowStream& operator=(const TableRowStream&) = delete;

    // The value kind of each column, as the server describes the result.
    std::vector<ValueKind> resultKinds() const;
    // The kinds used for encoding (by default resultKinds()).
    void setKinds(std::vector<ValueKind> kinds) { kinds_ = std::move(kinds); }
    // The next row's payload; false after the last row. Throws BackupError on failure.
    bool next(QByteArray& payload);

private:
    st_mysql* mysql_;
    st_mysql_res* result_ = nullptr;
    std::vector<ValueKind> kinds_;
    QString table_;
};

// Inserts row payloads into one table with multi-row INSERTs of bound parameters, in batches
// limited by rows and bytes.
class RowInserter {
public:
    RowInserter(st_mysql* mysql, const QString& table, const std::vector<ColumnDef>& columns,
                std::size_t maxBatchBytes);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    void add(QByteArray payload);
    void flush();

private:
    st_mysql_stmt* statementFor(int rows);

    st_mysql* mysql_;
    QString table_;
    std::vector<ColumnDef> columns_;
    std::size_t maxBatchBytes_;
    int maxRows_;
    std::vector<QByteArray> rows_;
    std::size_t bytes_ = 0;
    std::map<int, st_mysql_stmt*> statements_;
};

// Decodes one row payload into its values: each value's kind and, for numbers, the number;
// for text and bytes a view into the payload. Throws BackupError when the payload does not
// fit the columns.
struct DecodedValue {
    ValueKind kind = ValueKind::Null;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    const char* data = nullptr;
    std::size_t size = 0;
};
void decodeRow(const QByteArray& payload, const std::vector<ColumnDef>& columns,
               std::vector<DecodedValue>& out);

}  // namespace polcaro::backup
