/*
 * Carries rows between the server and the backup's row payloads in both directions. On the way
 * out, TableRowStream runs an unbuffered SELECT, and appendValue turns each text value into a kind
 * byte plus a compact body. On the way in, RowInserter queues payloads, decodeRow splits them into
 * typed values, and flush() binds those to a prepared multi-row INSERT. Both directions depend on
 * the same column order and borrow the MYSQL handle of an open db::Connection, which must outlive
 * them.
 */
#include "backup/RawSession.h"

#include "database/Connection.h"
#include "database/Schema.h"

#include <mysql.h>
#include <QSqlDriver>
#include <charconv>
#include <cmath>
#include <cstring>

namespace polcaro::backup {

namespace {

QString serverText(MYSQL* mysql) {
    return QString::fromUtf8(mysql_error(mysql));
}

// Prepared statements keep their own error text, separate from the connection's.
QString statementText(MYSQL_STMT* stmt) {
    return QString::fromUtf8(mysql_stmt_error(stmt));
}

// The text protocol delivers numbers as text too, so the kind chosen here decides how appendValue
// parses and stores a value. The unsigned flag matters because values above the signed 64-bit
// maximum fit only UInt.
ValueKind kindOf(const MYSQL_FIELD& f) {
    switch (f.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            return (f.flags & UNSIGNED_FLAG) ? ValueKind::UInt : ValueKind::Int;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
            return ValueKind::Double;
        case MYSQL_TYPE_BIT:
        case MYSQL_TYPE_GEOMETRY:
            return ValueKind::Bytes;
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_STRING:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_VARCHAR:
            // Character set 63 is "binary": bytes, not text.
            return f.charsetnr == 63 ? ValueKind::Bytes : ValueKind::Text;
        default:
            return ValueKind::Text;  // DECIMAL, dates and times, ENUM, SET, JSON: their text
    }
}

// Each value begins with its own kind byte, so decodeRow needs no column kinds. A null pointer is
// SQL NULL and takes that one byte; an empty string has a valid pointer and length 0, so the two
// stay distinct.
void appendValue(QByteArray& out, ValueKind kind, const char* text, unsigned long length,
                 const QString& table) {
    if (!text) {
        out.append(char(ValueKind::Null));
        return;
    }
    auto badNumber = [&] {
        return BackupError(QStringLiteral("A(z) %1 tábla egy értéke nem olvasható számként: %2")
                               .arg(table, QString::fromUtf8(text, qsizetype(length))));
    };
    switch (kind) {
        case ValueKind::Int: {
            std::int64_t v = 0;
            // from_chars ignores the locale. Empty text or a number outside 64 bits gives an error
            // code and ends the backup instead of storing a wrong value.
            if (std::from_chars(text, text + length, v).ec != std::errc()) throw badNumber();
            out.append(char(ValueKind::Int));
            // Zigzag coding moves the sign to the lowest bit, so small negative numbers stay
            // small: 3 becomes 6 and -3 becomes 5.
            appendVarint(out, (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63));
            return;
        }
        case ValueKind::UInt: {
            std::uint64_t v = 0;
            if (std::from_chars(text, text + length, v).ec != std::errc()) throw badNumber();
            out.append(char(ValueKind::UInt));
            appendVarint(out, v);
            return;
        }
        case ValueKind::Double: {
            // The server sends the shortest text that reads back as the same double.
            double v = 0;
            if (std::from_chars(text, text + length, v).ec != std::errc()) throw badNumber();
            // A whole number is kept as one, much shorter and better compressed; -0 stays a
            // double so that its sign survives.
            if (std::abs(v) < 9007199254740992.0 && v == std::trunc(v) &&
                !(v == 0 && std::signbit(v))) {
                // The cast is exact in this range. 42.0 is stored as WholeDouble with the zigzag
                // value 84, while 2.5 goes on to the eight raw bytes below.
                const auto i = std::int64_t(v);
                out.append(char(ValueKind::WholeDouble));
                appendVarint(out, (std::uint64_t(i) << 1) ^ std::uint64_t(i >> 63));
                return;
            }
            // The bytes are kept in the machine's own order, and decodeRow copies them back the
            // same way.
            char bytes[8];
            std::memcpy(bytes, &v, 8);
            out.append(char(ValueKind::Double));
            out.append(bytes, 8);
            return;
        }
        // kindOf never returns Null or WholeDouble; if setKinds supplied them, a value that is
        // present would be stored as Text. The length counts bytes, so embedded zero bytes
        // survive.
        case ValueKind::Null:
        case ValueKind::WholeDouble:
        case ValueKind::Text:
        case ValueKind::Bytes:
            out.append(char(kind == ValueKind::Bytes ? ValueKind::Bytes : ValueKind::Text));
            appendVarint(out, length);
            out.append(text, qsizetype(length));
            return;
    }
}

}  // namespace

MYSQL* sessionHandle(const db::Connection& connection) {
    const QVariant v = connection.database().driver()->handle();
    // Qt names the type by its typedef or by the struct, depending on the version.
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        throw BackupError(QStringLiteral("A mentéshez MySQL/MariaDB kapcsolat kell !"));
    // The variant stores the pointer itself, so constData() points to a MYSQL*. The type name
    // check above is what makes this cast valid.
    MYSQL* mysql = *static_cast<MYSQL* const*>(v.constData());
    if (!mysql) throw BackupError(QStringLiteral("Nincs kapcsolat az adatbázis-szerverrel !"));
    return mysql;
}

void runStatement(MYSQL* mysql, const QString& sql, const QString& what) {
    const QByteArray utf8 = sql.toUtf8();
    // The length is passed explicitly, in UTF-8 bytes. replaceRows in the restore reads
    // mysql_affected_rows right after this function returns, so no further query may be added
    // here.
    if (mysql_real_query(mysql, utf8.constData(), utf8.size()) != 0)
        throw BackupError(what + QStringLiteral(": ") + serverText(mysql));
    // A statement that returned rows anyway: drop them.
    if (MYSQL_RES* r = mysql_store_result(mysql)) mysql_free_result(r);
}

QString quoted(const QString& name) {
    return db::quoteIdentifier(name);
}

// Keeps the order of `columns`. The same list serves SELECT and INSERT, so the nth value of a
// payload belongs to the nth name.
QString columnList(const std::vector<ColumnDef>& columns) {
    QStringList names;
    for (const ColumnDef& c : columns) names.append(quoted(c.name));
    return names.join(QLatin1Char(','));
}

// --- TableRowStream --------------------------------------------------------------------------

TableRowStream::TableRowStream(MYSQL* mysql, const QString& table,
                               const std::vector<ColumnDef>& columns)
    : mysql_(mysql), table_(table) {
    // The two-argument arg() substitutes in one pass, so a percent sign within a name is not taken
    // for a placeholder.
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM %2").arg(columnList(columns), quoted(table)).toUtf8();
    if (mysql_real_query(mysql_, sql.constData(), sql.size()) != 0)
        throw BackupError(
            QStringLiteral("A(z) %1 tábla nem olvasható: %2").arg(table, serverText(mysql_)));
    // Streamed: the client holds one row at a time, whatever the table's size.
    result_ = mysql_use_result(mysql_);
    // A SELECT has a result set, so null here is a failure. The destructor does not run after a
    // throw from the constructor, but at both throws there is no result to free.
    if (!result_)
        throw BackupError(
            QStringLiteral("A(z) %1 tábla nem olvasható: %2").arg(table, serverText(mysql_)));
    // next() indexes the row by kinds_, so a list given to setKinds must not be longer than the
    // selected columns.
    kinds_ = resultKinds();
}

// The session takes no other statement until the unbuffered result is freed, so the stream must be
// gone before the next query. Leaving a large table early still costs reading its remaining rows.
TableRowStream::~TableRowStream() {
    if (result_) mysql_free_result(result_);  // reads and drops what is left
}

std::vector<ValueKind> TableRowStream::resultKinds() const {
    std::vector<ValueKind> kinds;
    const unsigned n = mysql_num_fields(result_);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result_);
    for (unsigned i = 0; i < n; ++i) kinds.push_back(kindOf(fields[i]));
    return kinds;
}

bool TableRowStream::next(QByteArray& payload) {
    MYSQL_ROW row = mysql_fetch_row(result_);
    // A null row means either the end or a broken read, and only the error number tells them
    // apart. Without that check a lost connection would look like a shorter table.
    if (!row) {
        if (mysql_errno(mysql_) != 0)
            throw BackupError(QStringLiteral("A(z) %1 tábla olvasása megszakadt: %2")
                                  .arg(table_, serverText(mysql_)));
        return false;
    }
    // Values may contain zero bytes, so their lengths come from the server. The array is valid
    // only for the current row and is fetched anew each time.
    const unsigned long* lengths = mysql_fetch_lengths(result_);
    // Emptied, not freed: the next row (a photo of a few hundred kB) reuses the memory.
    payload.resize(0);
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        appendValue(payload, kinds_[i], row[i], lengths[i], table_);
    return true;
}

// --- decodeRow -------------------------------------------------------------------------------

void decodeRow(const QByteArray& payload, const std::vector<ColumnDef>& columns,
               std::vector<DecodedValue>& out) {
    // The slots are reused and not cleared: only the fields that belong to v.kind are meaningful,
    // and the others may hold an earlier row's values.
    out.resize(columns.size());
    const char* data = payload.constData();
    const auto size = std::size_t(payload.size());
    std::size_t pos = 0;
    for (DecodedValue& v : out) {
        // The payload carries no column count; running out of bytes before the last column means
        // the row does not fit.
        if (pos >= size) throw BackupError(damagedFileMessage(QStringLiteral("csonka sor")));
        v.kind = ValueKind(std::uint8_t(data[pos++]));
        switch (v.kind) {
            case ValueKind::Null:
                break;
            case ValueKind::Int: {
                const std::uint64_t z = readVarint(data, size, pos);
                // Undoes the zigzag: 5 gives 2 ^ -1 = -3, and 6 gives 3 ^ 0 = 3.
                v.i = std::int64_t(z >> 1) ^ -std::int64_t(z & 1);
                break;
            }
            case ValueKind::UInt:
                v.u = readVarint(data, size, pos);
                break;
            case ValueKind::WholeDouble: {
                const std::uint64_t z = readVarint(data, size, pos);
                v.d = double(std::int64_t(z >> 1) ^ -std::int64_t(z & 1));
                // WholeDouble exists only in the file. Callers see Double, and flush() relies on
                // that, having no case for the other.
                v.kind = ValueKind::Double;
                break;
            }
            case ValueKind::Double:
                if (size - pos < 8)
                    throw BackupError(damagedFileMessage(QStringLiteral("csonka szám")));
                std::memcpy(&v.d, data + pos, 8);
                pos += 8;
                break;
            case ValueKind::Text:
            case ValueKind::Bytes: {
                const std::uint64_t n = readVarint(data, size, pos);
                // Compared with the bytes left rather than as pos + n, which could overflow for a
                // huge n in a damaged file.
                if (n > size - pos)
                    throw BackupError(damagedFileMessage(QStringLiteral("csonka érték")));
                // This is a view and not a copy: the payload must stay alive and unchanged as long
                // as the value is used.
                v.data = data + pos;
                v.size = std::size_t(n);
                pos += std::size_t(n);
                break;
            }
            default:
                throw BackupError(damagedFileMessage(QStringLiteral("ismeretlen értéktípus")));
        }
    }
    // Leftover bytes mean the row was written for more columns than were given.
    if (pos != size) throw BackupError(damagedFileMessage(QStringLiteral("hibás sorhossz")));
}

// --- RowInserter -----------------------------------------------------------------------------

RowInserter::RowInserter(MYSQL* mysql, const QString& table, const std::vector<ColumnDef>& columns,
                         std::size_t maxBatchBytes)
    : mysql_(mysql), table_(table), columns_(columns), maxBatchBytes_(maxBatchBytes) {
    // The server takes at most 65 535 parameters in one statement.
    maxRows_ = std::max(1, std::min(1000, 60000 / int(std::max<std::size_t>(1, columns.size()))));
}

// Closes the statements but sends nothing: rows still queued are dropped, so the caller must end
// with flush().
RowInserter::~RowInserter() {
    for (auto& [rows, stmt] : statements_) mysql_stmt_close(stmt);
}

void RowInserter::add(QByteArray payload) {
    // The size is read before the payload is moved away.
    bytes_ += std::size_t(payload.size());
    rows_.push_back(std::move(payload));
    // With 10 columns maxRows_ is 1000, with 100 it is 600. The byte limit is tested after the row
    // is queued, so a batch may exceed it by part of its last row, and a row larger than the limit
    // still goes through.
    if (int(rows_.size()) >= maxRows_ || bytes_ >= maxBatchBytes_) flush();
}

// The number of parameter marks is fixed when a statement is prepared, so statements are kept by
// row count.
MYSQL_STMT* RowInserter::statementFor(int rows) {
    if (const auto it = statements_.find(rows); it != statements_.end()) return it->second;
    // Keep the full batch's statement; a shorter one is used once or twice and then dropped.
    for (auto it = statements_.begin(); it != statements_.end();) {
        if (it->first != maxRows_) {
            mysql_stmt_close(it->second);
            it = statements_.erase(it);
        } else {
            ++it;
        }
    }
    // Three columns give "(?,?,?,", then the last comma is cut and the bracket closed. Two rows
    // then read "(?,?,?),(?,?,?)" after VALUES.
    QString marks = QStringLiteral("(") + QStringLiteral("?,").repeated(qsizetype(columns_.size()));
    marks.chop(1);
    marks += QLatin1Char(')');
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoted(table_), columnList(columns_));
    sql.reserve(sql.size() + rows * (marks.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r) sql += QLatin1Char(',');
        sql += marks;
    }
    const QByteArray utf8 = sql.toUtf8();
    MYSQL_STMT* stmt = mysql_stmt_init(mysql_);
    if (!stmt) throw BackupError(QStringLiteral("Nincs elég memória a visszatöltéshez !"));
    if (mysql_stmt_prepare(stmt, utf8.constData(), utf8.size()) != 0) {
        // The text must be copied before the close, which frees the statement that holds it.
        const QString text = statementText(stmt);
        mysql_stmt_close(stmt);
        throw BackupError(
            QStringLiteral("A(z) %1 tábla nem tölthető vissza: %2").arg(table_, text));
    }
    // Stored only once prepared, so a statement that failed and was closed above is not closed
    // again by the destructor.
    statements_[rows] = stmt;
    return stmt;
}

void RowInserter::flush() {
    if (rows_.empty()) return;
    const int n = int(rows_.size());
    const std::size_t cols = columns_.size();
    std::vector<MYSQL_BIND> binds(std::size_t(n) * cols);
    std::vector<unsigned long> lengths(binds.size());
    std::vector<DecodedValue> values;
    // Sized once and never grown, because the binds point into its elements. Together with
    // `lengths` and the payloads in rows_, it must stay in place until the statement has been
    // executed.
    std::vector<DecodedValue> all(binds.size());
    // Values lie row after row, matching the order of the marks: with 5 columns, column 1 of row 2
    // is at index 11, both counted from zero.
    for (int r = 0; r < n; ++r) {
        decodeRow(rows_[std::size_t(r)], columns_, values);
        std::copy(values.begin(), values.end(),
                  all.begin() + std::ptrdiff_t(std::size_t(r) * cols));
    }
    for (std::size_t i = 0; i < binds.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        // Clears the whole struct, so that fields a case below does not set are zero.
        std::memset(&b, 0, sizeof b);
        DecodedValue& v = all[i];
        switch (v.kind) {
            case ValueKind::Null:
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            case ValueKind::Int:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &v.i;
                break;
            case ValueKind::UInt:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &v.u;
                // Without this flag a value above the signed 64-bit maximum would reach the server
                // as a negative number.
                b.is_unsigned = 1;
                break;
            case ValueKind::Double:
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &v.d;
                break;
            case ValueKind::Text:
            case ValueKind::Bytes:
                // Text is sent in the connection's character set, bytes as binary data without
                // conversion.
                b.buffer_type = v.kind == ValueKind::Text ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
                // The cast is needed because the same struct serves output too; for parameters the
                // library only reads the buffer.
                b.buffer = const_cast<char*>(v.data);
                b.buffer_length = static_cast<unsigned long>(v.size);
                lengths[i] = static_cast<unsigned long>(v.size);
                b.length = &lengths[i];
                break;
        }
    }
    // Called after decoding, so a damaged row throws before a statement is prepared.
    MYSQL_STMT* stmt = statementFor(n);
    // The buffers are new in each batch, so a reused statement has to be bound again before it is
    // executed.
    if (mysql_stmt_bind_param(stmt, binds.data()) != 0 || mysql_stmt_execute(stmt) != 0)
        throw BackupError(QStringLiteral("A(z) %1 tábla nem tölthető vissza: %2")
                              .arg(table_, statementText(stmt)));
    // Reached only after success; when the insert throws, the rows stay queued.
    rows_.clear();
    bytes_ = 0;
}

}  // namespace polcaro::backup
