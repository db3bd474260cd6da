#pragma once
// The readable sources of the seed database and the file built from them.
//
// The sources are one UTF-8 CSV file per seed table (`T_Irsz.csv`, `Szerzo.csv`, ...), with a
// header row naming the table's columns in order. An empty field stands for NULL. A quoted field
// may hold commas, doubled quotes and line breaks. `Szerzo.csv` may carry a `FOTO` column whose
// value names an image file beside the CSV files; its bytes are stored unchanged.
//
// check() finds what the working database would refuse or the windows would not expect: a value
// wider than its column, a character latin2 cannot hold, blanks around a value, an empty key, a
// key twice (letter case ignored, as the database collation compares), and malformed postal
// codes, area codes, currency codes, years and language names.

#include "database/SeedTables.h"

#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace polcaro::db {

class SeedSourceError : public std::runtime_error {
public:
    explicit SeedSourceError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// One seed table's rows. Values are QString for text (a null QVariant for NULL) and QByteArray
// for the photo column.
struct SeedRows {
    const SeedTable* table = nullptr;
    QStringList columns;
    std::vector<QVariantList> rows;
    std::vector<int> lines;  // the source line of each row, for messages (0: not from a file)
    QString file;            // the source file, for messages

    // Adds a row built in code (tests, tools).
    void append(const QVariantList& values) {
        rows.push_back(values);
        lines.push_back(0);
    }
};

class SeedSources {
public:
    // Reads the CSV file of every seed table from `folder`. Throws SeedSourceError for a
    // missing file, a header that does not name the table's columns, a malformed line, or a
    // photo file that cannot be read.
    static SeedSources read(const QString& folder);

    // The problems check() finds, one line each naming file, line and column; empty when none.
    QStringList check() const;

    // Writes the seed database to `path`, replacing the file whole (a failure leaves the old
    // one): each table of `tables` with its rows and an index on its key column, the protected
    // ones protected by `password`. Throws DbError, or SeedSourceError for an empty password.
    void write(const QString& path, const QString& password) const;

    // The tables in import order. Code may build or change them (tests make small seeds).
    std::vector<SeedRows> tables;

    SeedRows* find(const QString& table);
    const SeedRows* find(const QString& table) const;
};

// Splits CSV text into records of fields (RFC 4180: comma separated, fields optionally in
// double quotes, a quote inside doubled, line breaks allowed inside quotes; LF or CRLF line
// ends). `lines` receives the line on which each record starts. Throws SeedSourceError.
std::vector<QStringList> parseCsv(const QString& text, std::vector<int>* lines = nullptr);

}  // namespace polcaro::db
