#pragma once
// Writing MARC records in UTF-8 through YAZ, one record at a time, to a file in ISO 2709 or
// as a MARCXML collection. ISO 2709 cannot hold a field over 9 999 bytes or a record over
// 99 999 bytes; such a record is refused with a message and the file goes on.

#include "catalogue/MarcRecord.h"

#include <QString>
#include <memory>

class QIODevice;

namespace polcaro::catalogue {

enum class MarcFileForm { Iso2709, MarcXml };

// The bytes of one record in ISO 2709 (leader position 9 set to "a": UTF-8); empty with
// `error` set when it does not fit the form.
QByteArray iso2709Bytes(const MarcRecord& record, QString* error);
// One <record> element in MARCXML (UTF-8).
QByteArray marcXmlBytes(const MarcRecord& record, QString* error);

class MarcFileWriter {
public:
    MarcFileWriter(QIODevice& device, MarcFileForm form);
    // Writes the collection's start (MARCXML).
    bool begin();
    enum Outcome { Written, Refused, DeviceFailed };
    // Writes one record: Refused with `error` when the record does not fit the form (nothing
    // of it is written), DeviceFailed when the device refused the bytes.
    Outcome write(const MarcRecord& record, QString* error);
    // Writes the collection's end (MARCXML).
    bool finish();

private:
    QIODevice& device_;
    MarcFileForm form_;
};

}  // namespace polcaro::catalogue
