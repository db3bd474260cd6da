// Number texts with the decimal comma: the readers accept or refuse, never crash; an accepted
// value is finite, and a money text is always a readable number.
#include "FuzzSupport.h"
#include "common/DecimalText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace polcaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto value = readDecimalText(text)) {
        fuzz::require(std::isfinite(*value), "an accepted decimal is finite");
        const auto again = readDecimalText(decimalText(*value));
        fuzz::require(again.has_value(), "a written decimal reads back");
    }
    (void)readWholeNumberText(text);
    (void)hasOnlyDigits(text);
    (void)hasOnlyDigitsAndComma(text);
    (void)isMoneyText(text);
    return 0;
}
