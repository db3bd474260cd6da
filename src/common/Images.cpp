#include "common/Images.h"

#include "common/Rounding.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace polcaro {

QImage decodeImage(const QByteArray& bytes, QString* errorText) {
    if (errorText) errorText->clear();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format hint: the reader asks each image plugin whether it recognises the content.
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull() && errorText) *errorText = reader.errorString();
    return image;
}

QByteArray bmpBytes(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt's BMP writer writes the BITMAPFILEHEADER as well, so the bytes are a complete file.
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image)) return {};
    return bytes;
}

QImage scaledPhoto(const QImage& image, int longest) {
    const QSize target = scaledToLongerSide(image.size(), longest);
    if (target == image.size()) return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString colourDepthText(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            return QStringLiteral("1 bit - Fekete / fehér");
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
            return QStringLiteral("8 bit - 256 szín");
        case QImage::Format_RGB555:
            return QStringLiteral("15 bit - RGB compressio");
        case QImage::Format_RGB16:
            return QStringLiteral("16 bit - bitfield compressio");
        case QImage::Format_RGB32:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGBX8888:
            return QStringLiteral("24 bit - true color");
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
            return QStringLiteral("32 bit - true color - RGB compressio");
        default:
            return {};
    }
}

}  // namespace polcaro
