// A field of a dataset's current row: reading with the conversions the windows rely on, and
// writing into the edit buffer (texts for number columns converted, pictures stored as BMP).
#include "database/Dataset.h"

#include "common/Images.h"
#include "database/DatasetSupport.h"

namespace polcaro::db {

using detail::usage;

// A picture without bytes counts as null, which agrees with setBytes, where empty bytes clear the
// field.
bool Field::isNull() const {
    if (ds_.isBlobField(name_)) return ds_.blob(name_).isEmpty();
    return ds_.value(name_).isNull();
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0,3", not
// "0,30000000000000004". The decimal comma is the form setString parses back.
QString Field::asString() const {
    const QVariant v = ds_.value(name_);
    if (v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', 15)
                .replace(QLatin1Char('.'), QLatin1Char(','));
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return v.toString();
    }
}

int Field::asInteger() const {
    return ds_.value(name_).toInt();
}
double Field::asFloat() const {
    return ds_.value(name_).toDouble();
}
bool Field::asBoolean() const {
    const QVariant v = ds_.value(name_);
    return !v.isNull() && v.toInt() != 0;
}

QImage Field::asPicture() const {
    return decodeImage(ds_.blob(name_));
}

// Pictures must branch off first, because setString refuses them and their name may have no field
// index.
void Field::setValue(const QVariant& v) {
    if (ds_.isBlobField(name_)) {
        setBytes(v.toByteArray());
        return;
    }
    const int i = ds_.fieldIndex(name_);
    // Text for a number or boolean column is parsed by setString, so "12,5" becomes 12.5 and "abc"
    // raises a usage error; QVariant's own conversion would quietly turn both into 0.
    if (v.typeId() == QMetaType::QString && ds_.fields_[size_t(i)].type != ColumnType::Char &&
        ds_.fields_[size_t(i)].type != ColumnType::VarChar &&
        ds_.fields_[size_t(i)].type != ColumnType::Text) {
        setString(v.toString());
        return;
    }
    QVariant stored = v;
    // A null skips the conversion, which would otherwise store 0, false or an empty text in its
    // place.
    if (!v.isNull()) {
        switch (ds_.fields_[size_t(i)].type) {
            case ColumnType::Integer:
                stored = v.toInt();
                break;
            case ColumnType::Real:
                stored = v.toDouble();
                break;
            case ColumnType::Boolean:
                stored = v.toBool();
                break;
            case ColumnType::LongBlob:
                stored = v.toByteArray();
                break;
            default:
                stored = v.toString();
                break;
        }
    }
    ds_.setBufferValue(i, stored);
}

void Field::setString(const QString& text) {
    if (ds_.isBlobField(name_)) usage(QStringLiteral("Kép mezőbe nem írható szöveg: ") + name_);
    const int i = ds_.fieldIndex(name_);
    const ColumnType type = ds_.fields_[size_t(i)].type;
    const QString t = text.trimmed();
    QVariant v;
    switch (type) {
        case ColumnType::Integer: {
            // Blank input leaves v invalid, so the field is stored as null rather than 0; the real
            // and boolean cases do the same.
            if (t.isEmpty()) break;
            bool ok = false;
            v = t.toInt(&ok);
            if (!ok) usage(QStringLiteral("'%1' nem érvényes egész szám !").arg(text));
            break;
        }
        case ColumnType::Real: {
            if (t.isEmpty()) break;
            bool ok = false;
            v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            // The dot is looked for in the text as typed, since the parsed copy has its comma
            // replaced. "1,5" gives 1.5; "1.5" would parse but is refused, and "1.234,5" fails as
            // "1.234.5".
            if (!ok || t.contains(QLatin1Char('.')))
                usage(QStringLiteral("'%1' nem érvényes szám !").arg(text));
            break;
        }
        case ColumnType::Boolean:
            if (t.isEmpty()) break;
            // Any text other than "true" in any letter case or "1" is stored as false, without an
            // error.
            v = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                t == QLatin1String("1");
            break;
        default:
            // Text columns keep the untrimmed input, so leading and trailing blanks survive.
            v = text;
            break;
    }
    ds_.setBufferValue(i, v);
}

void Field::setBytes(const QByteArray& bytes) {
    if (!ds_.isEditing()) usage(QStringLiteral("Az adatrekord nincs szerkesztés alatt !"));
    const int i = ds_.fieldIndex(name_);
    // A field with an index lives in the row's edit buffer, where empty bytes become null. One
    // without an index goes to the separate buffer kept by name, which receives empty bytes
    // unchanged.
    if (i >= 0) {
        ds_.setBufferValue(i, bytes.isEmpty() ? QVariant() : QVariant(bytes));
        return;
    }
    ds_.setBlobBuffer(name_, bytes);
}

// A null image passes empty bytes, which clears the picture.
void Field::setPicture(const QImage& image) {
    setBytes(image.isNull() ? QByteArray() : bmpBytes(image));
}

}  // namespace polcaro::db
