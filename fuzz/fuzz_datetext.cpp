// Date and date-time texts as a user types them: the readers accept or refuse, never crash, and
// what they accept writes back as a text that reads to the same value.
#include "FuzzSupport.h"
#include "common/DateText.h"

#include <cstddef>
#include <cstdint>

using namespace polcaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto date = readDateText(text)) {
        fuzz::require(date->isValid(), "an accepted date is valid");
        fuzz::require(readDateText(dateText(*date)) == date, "a date text reads back");
    }
    if (const auto moment = readDateTimeText(text)) {
        fuzz::require(moment->isValid(), "an accepted date-time is valid");
        fuzz::require(readDateTimeText(dateTimeText(*moment)) == moment,
                      "a date-time text reads back");
    }
    return 0;
}
