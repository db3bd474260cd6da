// MARC files and catalogue server answers are outside input: reading any bytes as ISO 2709
// or MARCXML gives records or error texts, quickly and without a crash, and every record read
// maps to a book and writes back as MARC.
#include "FuzzSupport.h"
#include "catalogue/BookMarc.h"
#include "catalogue/MarcReader.h"
#include "catalogue/MarcWriter.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

using namespace polcaro;
using namespace polcaro::catalogue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     qsizetype(size));
    for (const std::vector<MarcReadItem>& items :
         {readMarcFile(bytes), readIso2709File(bytes, QStringLiteral("marc8"))}) {
        for (const MarcReadItem& item : items) {
            fuzz::require(item.record.has_value() != !item.error.isEmpty(),
                          "an item is a record or an error");
            if (!item.record) continue;
            fuzz::require(item.record->leader.size() == 24, "a record read has a leader");
            const CatalogueBook book = bookFromMarc(*item.record);
            QString error;
            (void)iso2709Bytes(marcFromBook(book), &error);
            (void)marcXmlBytes(*item.record, &error);
        }
    }
    (void)readServerRecord(bytes, QString());
    return 0;
}
