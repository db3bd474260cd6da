#pragma once
// The 21 tables of the working database as data: names, columns with types and widths, and the
// plain single-column indexes. The CREATE statements are generated from it, and the datasets
// take their column lists and kinds from it.

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace polcaro::db {

enum class ColumnType { Char, VarChar, Text, Integer, Real, Boolean, LongBlob };

struct Column {
    QString name;
    ColumnType type;
    int width = 0;  // characters, for Char and VarChar

    bool isText() const {
        return type == ColumnType::Char || type == ColumnType::VarChar || type == ColumnType::Text;
    }
    // Photo columns are never part of a row read; their bytes are fetched on demand.
    bool isBlob() const { return type == ColumnType::LongBlob; }
    // The SQL type as declared, e.g. "CHAR(150)".
    QString sqlType() const;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QStringList indexes;  // each a plain index on the column of the same name

    const Column* column(const QString& name) const;
};

// Every table in the order in which they are checked and created.
const std::vector<Table>& schemaTables();
const Table* schemaTable(const QString& name);

// Character set and collation of the database and every text column.
inline constexpr const char* kCharset = "latin2";
inline constexpr const char* kCollation = "latin2_hungarian_ci";

// `name` as a back-quoted identifier, a back-quote inside it doubled.
QString quoteIdentifier(const QString& name);

QString createDatabaseStatement(const QString& database);
// CREATE TABLE for `table` inside `database` (both quoted), every column NULL, InnoDB.
QString createTableStatement(const QString& database, const Table& table);

}  // namespace polcaro::db
