/*
 * Encodes records through YAZ and puts the bytes on a device. build() copies a record into a fresh
 * YAZ handle, the two byte functions have YAZ encode it, and MarcFileWriter sends the result on,
 * with an empty array standing for failure. The order of calls is begin(), write() for each
 * record, then finish(); for ISO 2709 the first and last write nothing.
 */
#include "catalogue/MarcWriter.h"

#include <QIODevice>

#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>

namespace polcaro::catalogue {

namespace {

// The directory gives a field's length four digits and the leader gives the record's length five,
// hence the two limits.
constexpr qsizetype kMaxFieldBytes = 9999;
constexpr qsizetype kMaxRecordBytes = 99999;

// Owns both YAZ objects for one encoding, so every early return frees them. A copy would free them
// twice.
struct Handle {
    yaz_marc_t mt = yaz_marc_create();
    WRBUF out = wrbuf_alloc();
    ~Handle() {
        wrbuf_destroy(out);
        yaz_marc_destroy(mt);
    }
};

// The record in a YAZ handle; false with `error` when a field is too long for ISO 2709.
bool build(Handle& h, const MarcRecord& record, bool isoLimits, QString* error) {
    // Padded or cut to exactly 24 bytes, so the fixed positions set below exist even when the
    // record has no leader.
    QByteArray leader = record.leader.toLatin1().leftJustified(24, ' ', true);
    leader[9] = 'a';  // UTF-8
    // Indicator and subfield code lengths, and the directory's entry map, as MARC fixes them.
    leader[10] = '2';
    leader[11] = '2';
    leader.replace(20, 4, "4500");
    int indicatorLength, identifierLength, baseAddress, lengthDataEntry, lengthStarting,
        lengthImplementation;
    yaz_marc_set_leader(h.mt, leader.constData(), &indicatorLength, &identifierLength,
                        &baseAddress, &lengthDataEntry, &lengthStarting, &lengthImplementation);
    for (const MarcField& f : record.fields) {
        const QByteArray tag = f.tag.toLatin1();
        if (f.isControl()) {
            const QByteArray data = f.data.toUtf8();
            // The extra byte is the field terminator: 9998 bytes of data still fit, 9999 do not.
            if (isoLimits && data.size() + 1 > kMaxFieldBytes) {
                if (error) *error = QStringLiteral("A(z) %1 mező túl hosszú !").arg(f.tag);
                return false;
            }
            yaz_marc_add_controlfield(h.mt, tag.constData(), data.constData(), size_t(data.size()));
            continue;
        }
        const QByteArray indicators = f.indicators.toLatin1().leftJustified(2, ' ', true);
        yaz_marc_add_datafield(h.mt, tag.constData(), indicators.constData(), 2);
        // Starts with the two indicators and the field terminator; each subfield then adds its
        // delimiter, code and value. One subfield with a 10-byte value makes 3 + 11 + 1 = 15.
        qsizetype length = 3;
        for (const MarcSubfield& s : f.subfields) {
            const QByteArray codeData = QString(s.code).toUtf8().left(1) + s.value.toUtf8();
            length += codeData.size() + 1;
            yaz_marc_add_subfield(h.mt, codeData.constData(), size_t(codeData.size()));
        }
        if (isoLimits && length > kMaxFieldBytes) {
            if (error) *error = QStringLiteral("A(z) %1 mező túl hosszú !").arg(f.tag);
            return false;
        }
    }
    return true;
}

QByteArray bytesOf(WRBUF w) {
    return QByteArray(wrbuf_buf(w), qsizetype(wrbuf_len(w)));
}

}  // namespace

QByteArray iso2709Bytes(const MarcRecord& record, QString* error) {
    Handle h;
    if (!build(h, record, true, error)) return {};
    // The whole length is known only after encoding, because the leader and the directory count
    // too; fields that each fit can still add up to too much.
    if (yaz_marc_write_iso2709(h.mt, h.out) != 0 || wrbuf_len(h.out) > size_t(kMaxRecordBytes)) {
        if (error) *error = QStringLiteral("A rekord túl hosszú az ISO 2709 formához !");
        return {};
    }
    return bytesOf(h.out);
}

QByteArray marcXmlBytes(const MarcRecord& record, QString* error) {
    Handle h;
    if (!build(h, record, false, error)) return {};
    if (yaz_marc_write_marcxml(h.mt, h.out) != 0) {
        if (error) *error = QStringLiteral("A rekord nem írható MARCXML formában !");
        return {};
    }
    return bytesOf(h.out);
}

MarcFileWriter::MarcFileWriter(QIODevice& device, MarcFileForm form)
    : device_(device), form_(form) {}

bool MarcFileWriter::begin() {
    if (form_ != MarcFileForm::MarcXml) return true;
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n";
    return device_.write(head) == head.size();
}

MarcFileWriter::Outcome MarcFileWriter::write(const MarcRecord& record, QString* error) {
    const QByteArray bytes = form_ == MarcFileForm::Iso2709 ? iso2709Bytes(record, error)
                                                           : marcXmlBytes(record, error);
    // Nothing has reached the device yet, so the caller can go on with the next record.
    if (bytes.isEmpty()) return Refused;
    // A short write counts as a failure too, and part of the record may then already be on the
    // device.
    if (device_.write(bytes) != bytes.size()) {
        if (error) *error = device_.errorString();
        return DeviceFailed;
    }
    return Written;
}

bool MarcFileWriter::finish() {
    if (form_ != MarcFileForm::MarcXml) return true;
    const QByteArray tail = "</collection>\n";
    return device_.write(tail) == tail.size();
}

}  // namespace polcaro::catalogue
