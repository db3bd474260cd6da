#pragma once
// The key column's value of a row, held compactly: a table dataset keeps one per row from the
// moment its rows are read, so a large table's keys cost their UTF-8 text and little more.
// Values are what TableDataset::fromServer gives (null, text, integer, real or boolean); the
// value comes back as the same QVariant.

#include <QByteArray>
#include <QVariant>

namespace polcaro::db {

class RowKey {
public:
    RowKey() = default;  // null
    static RowKey fromVariant(const QVariant& value);
    // A text key straight from the server's UTF-8 text.
    static RowKey fromText(const QString& text);

    bool isNull() const { return kind_ == Kind::Null; }
    QVariant toVariant() const;
    // The value as QVariant::toString() gives it (empty for null).
    QString toString() const;
    // The value's text as UTF-8: what key lookups compare and hash. A null key has a marker
    // that no UTF-8 text holds, so it never meets an empty text.
    const QByteArray& lookupBytes() const { return bytes_; }
    // The lookup bytes of a value, without making a key.
    static QByteArray lookupBytesOf(const QVariant& value) { return fromVariant(value).bytes_; }

    friend bool operator==(const RowKey& a, const RowKey& b) {
        return a.kind_ == b.kind_ && a.bytes_ == b.bytes_;
    }
    friend bool operator!=(const RowKey& a, const RowKey& b) { return !(a == b); }

private:
    enum class Kind : quint8 { Null, Text, Integer, Real, Boolean };
    QByteArray bytes_ = nullMarker();
    Kind kind_ = Kind::Null;
    static const QByteArray& nullMarker();
};

}  // namespace polcaro::db
