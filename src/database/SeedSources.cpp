/*
 * Reads one CSV file per seed table from a folder, checks the values against the schema and writes
 * them into an SQLite file. read() parses with parseCsv and keeps the source line beside every
 * row, check() uses those lines to say where a problem is, and write() stores the rows through a
 * LocalStore. The three share the SeedRows entries in tables. read() and write() throw
 * SeedSourceError for the failures they detect, while check() only returns texts, so the caller
 * decides whether to write after problems.
 */
#include "database/SeedSources.h"

#include "common/Latin2.h"
#include "database/LocalStore.h"
#include "database/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace polcaro::db {
namespace {

// A TEXT column holds at most this many bytes; latin2 has one byte per character.
constexpr int kTextLimit = 65535;

QString fileNameOf(const SeedTable& t) {
    return t.table + QStringLiteral(".csv");
}

// Gives "X.csv:12 COL" for a row with a known source line and "X.csv row 3 COL" for row index 2
// when its line is 0. The row must be a valid index into r.lines.
QString where(const SeedRows& r, size_t row, const QString& column = {}) {
    const QString file = r.file.isEmpty() ? fileNameOf(*r.table) : QFileInfo(r.file).fileName();
    QString at = file;
    if (r.lines[row] > 0)
        at += QStringLiteral(":%1").arg(r.lines[row]);
    else
        at += QStringLiteral(" row %1").arg(row + 1);
    if (!column.isEmpty()) at += QStringLiteral(" ") + column;
    return at;
}

// Folds a key as the database collation compares it: letter case and trailing blanks ignored.
QString folded(const QString& s) {
    // "Pécs  " and "PÉCS" both become "pécs"; accents and leading blanks still make a difference.
    QString f = s.toCaseFolded();
    while (f.endsWith(QLatin1Char(' '))) f.chop(1);
    return f;
}

// Anchoring makes the pattern cover the whole value: "[A-Z]{3}" accepts "HUF" but not "HUFX".
bool matches(const char* pattern, const QString& value) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)))
        .match(value)
        .hasMatch();
}

}  // namespace

// Splits the text in a single pass over its characters. The input a,"b ""c""" gives the two fields
// a and b "c". When lines is given, it receives one entry per returned record, the line where that
// record starts, so both vectors share their indexes.
std::vector<QStringList> parseCsv(const QString& text, std::vector<int>* lines) {
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field was quoted (text after the closing quote is wrong)
    // Set by the first character of a field, including an opening quote, so it also marks a quoted
    // field whose text is still empty. A quote opens a field only while this is false.
    bool fieldStarted = false;
    int line = 1;
    int recordLine = 1;
    auto endField = [&] {
        record << field;
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    auto endRecord = [&] {
        // The last field has no comma after it, so it is closed here.
        endField();
        // A blank line is no record.
        if (!(record.size() == 1 && record.front().isEmpty())) {
            // A line holding just a comma has two empty fields and is kept, whereas a lone pair of
            // quotes looks the same as a blank line and is dropped.
            records.push_back(record);
            if (lines) lines->push_back(recordLine);
        }
        record.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one quote character; the index skips its second half,
                // which would otherwise close the field.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == QLatin1Char('\n')) ++line;
                // Carriage returns are dropped here too, so a CRLF inside a quoted value is stored
                // as a plain line feed.
                if (c != QLatin1Char('\r')) field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
            recordLine = line;
        } else if (c == QLatin1Char('\r')) {
            // part of a CRLF line end
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else {
            // Rejects both a"b and "a"b. Even a blank between the closing quote and the comma is
            // refused.
            if (wasQuoted || c == QLatin1Char('"'))
                throw SeedSourceError(
                    QStringLiteral("line %1: a quote inside an unquoted field, or text after a "
                                   "closing quote")
                        .arg(line));
            field += c;
            fieldStarted = true;
        }
    }
    // The record's first line is reported because an unclosed quote swallows the rest of the text,
    // so line has moved on to its end.
    if (quoted)
        throw SeedSourceError(
            QStringLiteral("line %1: a quoted field is not closed").arg(recordLine));
    // Picks up a last record without a final line break. After a final line break all three
    // conditions are false and no extra record appears.
    if (fieldStarted || !field.isEmpty() || !record.isEmpty()) endRecord();
    return records;
}

// Table names are compared exactly, letter case included. The pointer leads into the tables
// vector, so it is valid only until that vector changes; an unknown name gives null.
SeedRows* SeedSources::find(const QString& table) {
    for (SeedRows& r : tables)
        if (r.table->table == table) return &r;
    return nullptr;
}

const SeedRows* SeedSources::find(const QString& table) const {
    // Casting const away is harmless because the other overload modifies nothing, and the result
    // is const again.
    return const_cast<SeedSources*>(this)->find(table);
}

SeedSources SeedSources::read(const QString& folder) {
    SeedSources sources;
    const QDir dir(folder);
    for (const SeedTable& t : seedTables()) {
        SeedRows r;
        // The row set points at the table's description instead of copying it, so the seedTables()
        // list has to outlive the result.
        r.table = &t;
        r.file = dir.filePath(fileNameOf(t));
        QFile f(r.file);
        if (!f.open(QIODevice::ReadOnly))
            throw SeedSourceError(QStringLiteral("%1: cannot be read").arg(r.file));
        QString text = QString::fromUtf8(f.readAll());
        // A byte order mark left in place would become part of the first column name, and the
        // header comparison below would fail.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        std::vector<int> lines;
        std::vector<QStringList> records;
        try {
            records = parseCsv(text, &lines);
        } catch (const SeedSourceError& e) {
            // parseCsv knows line numbers but not the file, so the file name is put in front here.
            throw SeedSourceError(r.file + QStringLiteral(": ") + e.text());
        }
        if (records.empty())
            throw SeedSourceError(QStringLiteral("%1: the header row is missing").arg(r.file));
        r.columns = records.front();
        // The header names the copied columns in order; the photo column may be left out.
        QStringList expected = t.columns;
        QStringList withoutPhoto;
        for (const QString& c : t.columns)
            if (!t.isPhoto(c)) withoutPhoto << c;
        // Order counts as well as names. For columns A, B and a photo column P, the headers A,B,P
        // and A,B pass and B,A does not.
        if (r.columns != expected && r.columns != withoutPhoto)
            throw SeedSourceError(QStringLiteral("%1: the header must be \"%2\"")
                                      .arg(r.file, expected.join(QLatin1Char(','))));
        // Record 0 is the header. It has its own entry in lines, so the same index i fits both
        // vectors.
        for (size_t i = 1; i < records.size(); ++i) {
            const QStringList& rec = records[i];
            // Equal lengths are what makes indexing r.columns by the field number valid below.
            if (rec.size() != r.columns.size())
                throw SeedSourceError(QStringLiteral("%1:%2: %3 fields, the header has %4")
                                          .arg(r.file)
                                          .arg(lines[i])
                                          .arg(rec.size())
                                          .arg(r.columns.size()));
            QVariantList values;
            for (int c = 0; c < rec.size(); ++c) {
                if (t.isPhoto(r.columns[c])) {
                    // An empty photo cell becomes a null byte array and no file is opened; any
                    // other content is a file path relative to the CSV folder.
                    if (rec[c].isEmpty()) {
                        values << QVariant(QMetaType(QMetaType::QByteArray));
                        continue;
                    }
                    QFile photo(dir.filePath(rec[c]));
                    if (!photo.open(QIODevice::ReadOnly))
                        throw SeedSourceError(QStringLiteral("%1:%2: the photo %3 cannot be read")
                                                  .arg(r.file)
                                                  .arg(lines[i])
                                                  .arg(rec[c]));
                    values << photo.readAll();
                } else {
                    // Empty cells turn into nulls, and parseCsv has already made "" and nothing at
                    // all equal, so a CSV file cannot express an empty string as distinct from
                    // null.
                    values << (rec[c].isEmpty() ? QVariant() : QVariant(rec[c]));
                }
            }
            r.rows.push_back(values);
            r.lines.push_back(lines[i]);
        }
        sources.tables.push_back(std::move(r));
    }
    return sources;
}

// Goes through all rows and gathers every problem it finds, so one row can contribute several
// texts. An empty list means that none of these checks objected.
QStringList SeedSources::check() const {
    QStringList problems;
    for (const SeedRows& r : tables) {
        const SeedTable& t = *r.table;
        // For a table missing from the schema this is null, and its non-null values outside the
        // photo column are then reported as belonging to no column.
        const Table* schema = schemaTable(t.table);
        const int keyIndex = int(r.columns.indexOf(t.keyColumn));
        // Settlements repeat their name under several postal codes: a settlement row is one
        // pair of code and name. Everywhere else the key alone names the row.
        const bool settlements = t.table == QLatin1String("T_Irsz");
        const int codeIndex = int(r.columns.indexOf(QStringLiteral("IRSZ")));
        QHash<QString, size_t> seen;
        for (size_t row = 0; row < r.rows.size(); ++row) {
            const QVariantList& values = r.rows[row];
            // Answers an empty string both for a column the file left out and for a null value, so
            // the checks below treat the two alike.
            auto text = [&](const QString& column) {
                const int i = int(r.columns.indexOf(column));
                return i < 0 ? QString() : values.value(i).toString();
            };
            for (int c = 0; c < r.columns.size() && c < values.size(); ++c) {
                const QString& name = r.columns[c];
                if (t.isPhoto(name)) continue;
                const QVariant& v = values[c];
                if (v.isNull()) continue;
                const QString s = v.toString();
                const Column* col = schema ? schema->column(name) : nullptr;
                if (!col) {
                    problems << where(r, row, name) + QStringLiteral(": no such column");
                    continue;
                }
                // The limit itself is allowed: with a width of 30, a value of 30 characters passes
                // and one of 31 is reported. Text columns have no such width and use the byte
                // limit, which equals a character count in latin2.
                if (col->type == ColumnType::Text ? s.size() > kTextLimit : s.size() > col->width)
                    problems << where(r, row, name) +
                                    QStringLiteral(": %1 characters, the column holds %2")
                                        .arg(s.size())
                                        .arg(col->type == ColumnType::Text ? kTextLimit
                                                                           : col->width);
                // toUcs4 joins a surrogate pair into one code point, and the number is padded to
                // at least four hexadecimal digits, so a euro sign would be shown as U+20ac.
                if (const auto bad = firstUnstorable(s))
                    problems << where(r, row, name) +
                                    QStringLiteral(": the character %1 (U+%2) is not in latin2")
                                        .arg(*bad)
                                        .arg(bad->toUcs4().value(0), 4, 16, QLatin1Char('0'));
                if (s != s.trimmed())
                    problems << where(r, row, name) + QStringLiteral(": blanks around the value");
                // Multi-line content is accepted in Text columns alone, though trimmed() above
                // still objects to a break at either end.
                if (col->type != ColumnType::Text && s.contains(QLatin1Char('\n')))
                    problems << where(r, row, name) + QStringLiteral(": a line break");
            }

            const QString key = keyIndex < 0 ? QString() : values.value(keyIndex).toString();
            // Empty keys are reported but not entered in seen, so two of them do not count as
            // repeats of each other.
            if (key.isEmpty()) {
                problems << where(r, row, t.keyColumn) + QStringLiteral(": the key is empty");
            } else {
                // The tab keeps the two parts apart, so different pairs cannot run together into
                // one string. The same name under codes 1234 and 1235 is accepted; the same name
                // twice under 1234 is a repeat.
                const QString identity = settlements ? folded(values.value(codeIndex).toString()) +
                                                           QLatin1Char('\t') + folded(key)
                                                     : folded(key);
                const auto it = seen.constFind(identity);
                // The first row stays in the table, so a third occurrence also refers back to the
                // first.
                if (it != seen.cend())
                    problems << where(r, row, t.keyColumn) +
                                    QStringLiteral(": \"%1\" again (first at %2)")
                                        .arg(key, where(r, *it));
                else
                    seen.insert(identity, row);
            }

            if (settlements) {
                // The code is required here: an empty value fails the pattern too. The area code
                // below may be empty, or one or two digits without a leading zero.
                if (!matches("[1-9][0-9]{3}", text(QStringLiteral("IRSZ"))))
                    problems << where(r, row, QStringLiteral("IRSZ")) +
                                    QStringLiteral(": not a four-digit postal code");
                const QString area = text(QStringLiteral("TELK"));
                if (!area.isEmpty() && !matches("[1-9][0-9]?", area))
                    problems << where(r, row, QStringLiteral("TELK")) +
                                    QStringLiteral(": not a telephone area code");
            } else if (t.table == QLatin1String("PENZNEM")) {
                // An empty key does not match either, so it is reported a second time here.
                if (!matches("[A-Z]{3}", key))
                    problems << where(r, row, t.keyColumn) +
                                    QStringLiteral(": not an ISO 4217 code");
            } else if (t.table == QLatin1String("K_Nyelv")) {
                if (key != key.toLower())
                    problems << where(r, row, t.keyColumn) +
                                    QStringLiteral(": a language name is written in lower case");
            } else if (t.table == QLatin1String("Szerzo")) {
                const QString born = text(QStringLiteral("SZUL_EV"));
                const QString died = text(QStringLiteral("ELH_EV"));
                for (const auto& [column, year] : {std::pair{QStringLiteral("SZUL_EV"), born},
                                                   std::pair{QStringLiteral("ELH_EV"), died}}) {
                    if (!year.isEmpty() && !matches("[0-9]{1,4}", year))
                        problems << where(r, row, column) + QStringLiteral(": not a year");
                }
                // Compared as numbers, since as text "987" would sort after "1012". Equal years
                // pass, and the comparison is skipped when either year is empty.
                if (!born.isEmpty() && !died.isEmpty() && died.toInt() < born.toInt())
                    problems << where(r, row, QStringLiteral("ELH_EV")) +
                                    QStringLiteral(": before the year of birth");
            }
        }
    }
    return problems;
}

void SeedSources::write(const QString& path, const QString& password) const {
    // Refused before any file is touched.
    if (password.isEmpty()) throw SeedSourceError(QStringLiteral("the table password is empty"));
    // The database is built under a temporary name, so a failure while filling it leaves an
    // existing file at path as it was.
    const QString part = path + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A leftover from an interrupted run would still contain its tables, and CREATE TABLE would
    // fail on them.
    QFile::remove(part);
    try {
        // QtSql identifies connections by name within the process, so each writer gets a new
        // number.
        static int instances = 0;
        LocalStore store(QStringLiteral("seed-writer#%1").arg(++instances), part);
        store.connect();
        QSqlDatabase db = store.database();
        for (const SeedRows& r : tables) {
            const SeedTable& t = *r.table;
            QStringList defs;
            QStringList cols;
            // The table is laid out from its description, not from the CSV header, so the photo
            // column exists even when the file left it out.
            for (const QString& c : t.columns) {
                defs << quoteIdentifier(c) +
                            (t.isPhoto(c) ? QStringLiteral(" BLOB") : QStringLiteral(" TEXT"));
                cols << quoteIdentifier(c);
            }
            store.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(quoteIdentifier(t.table), defs.join(QStringLiteral(", "))));
            // SQLite index names are global to the file: the table name keeps them apart.
            store.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                           .arg(quoteIdentifier(t.table + QLatin1Char('_') + t.keyColumn),
                                quoteIdentifier(t.table), quoteIdentifier(t.keyColumn)));
            const QString marks =
                QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoteIdentifier(t.table), cols.join(QStringLiteral(", ")), marks);
            // One transaction per table spares SQLite a separate commit for each inserted row.
            db.transaction();
            for (const QVariantList& values : r.rows) {
                QVariantList params;
                for (const QString& c : t.columns) {
                    // Values are looked up by column name, because the file may have fewer columns
                    // than the table. A column that is absent or null is bound as a null of its
                    // own type, bytes for a photo and text otherwise.
                    const int i = int(r.columns.indexOf(c));
                    if (i < 0)
                        params << (t.isPhoto(c) ? QVariant(QMetaType(QMetaType::QByteArray))
                                                : QVariant(QMetaType(QMetaType::QString)));
                    else if (values.value(i).isNull())
                        params << (t.isPhoto(c) ? QVariant(QMetaType(QMetaType::QByteArray))
                                                : QVariant(QMetaType(QMetaType::QString)));
                    else
                        params << values.value(i);
                }
                store.exec(insert, params);
            }
            db.commit();
            // Protection is applied after the rows have been committed, outside their transaction.
            if (t.passwordProtected) store.protectTable(t.table, password);
        }
        // The store is closed before the file is renamed; Windows, for one, refuses to rename a
        // database file that is still open.
        store.disconnect();
    } catch (...) {
        // The store was declared inside the try block, so it has been destroyed by the time its
        // partial file is deleted. The original exception then goes on to the caller.
        QFile::remove(part);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the previous database has to go first.
    QFile::remove(path);
    if (!QFile::rename(part, path))
        throw SeedSourceError(QStringLiteral("%1: cannot be written").arg(path));
}

}  // namespace polcaro::db
