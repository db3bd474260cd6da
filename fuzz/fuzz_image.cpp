// Stored photos come from other workstations and from older data: decoding bad bytes fails
// with an error text, quickly and without a crash; a decoded picture is a real one.
#include "FuzzSupport.h"
#include "common/Images.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace polcaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     qsizetype(size));
    QString error;
    const QImage image = decodeImage(bytes, &error);
    if (!image.isNull()) {
        fuzz::require(image.width() > 0 && image.height() > 0, "a decoded picture has a size");
        (void)colourDepthText(image);
        (void)scaledPhoto(image, 292);
    }
    return 0;
}
