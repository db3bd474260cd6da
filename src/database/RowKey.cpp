/*
 * Keeps a value as a kind plus UTF-8 bytes and turns it back into a QVariant, the kind deciding
 * how the bytes are parsed again.
 */
#include "database/RowKey.h"

namespace polcaro::db {

const QByteArray& RowKey::nullMarker() {
    // 0xFF never occurs in UTF-8.
    static const QByteArray marker(1, '\xff');
    return marker;
}

// A null or empty QString becomes a Text key without bytes, which differs from the null key and
// its marker byte.
RowKey RowKey::fromText(const QString& text) {
    RowKey k;
    k.kind_ = Kind::Text;
    k.bytes_ = text.toUtf8();
    return k;
}

RowKey RowKey::fromVariant(const QVariant& value) {
    if (value.isNull()) return {};
    RowKey k;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            k.kind_ = Kind::Integer;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            k.kind_ = Kind::Real;
            break;
        case QMetaType::Bool:
            k.kind_ = Kind::Boolean;
            break;
        default:
            k.kind_ = Kind::Text;
            break;
    }
    // Key lookups see these bytes without the kind: integer 5 and text "5" have the same lookup
    // bytes, while operator== tells them apart.
    k.bytes_ = value.toString().toUtf8();
    return k;
}

QVariant RowKey::toVariant() const {
    switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Text:
            return QString::fromUtf8(bytes_);
        case Kind::Integer:
            return bytes_.toInt();
        case Kind::Real:
            return bytes_.toDouble();
        case Kind::Boolean:
            return bytes_ == "true";
    }
    return {};
}

QString RowKey::toString() const {
    // The marker byte is not valid UTF-8 and would decode to a replacement character, so null is
    // answered first.
    return isNull() ? QString() : QString::fromUtf8(bytes_);
}

}  // namespace polcaro::db
