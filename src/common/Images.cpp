/*
 * Decodes pictures from stored bytes or from a file, writes them as BMP, scales them and names
 * their colour depth. Both ways of reading end in readLimited(), which applies the memory limit
 * and holds the reader to the format it was given. A failure shows as a null image or an empty
 * result, with the reason in errorText where the caller passed one.
 */
#include "common/Images.h"

#include "common/Rounding.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace polcaro {

namespace {

QImage readLimited(QImageReader& reader, QString* errorText) {
    // The limit is the reader's (process-wide) setting; set before every decode so that no
    // other code can have raised it meanwhile.
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
    // Keeps Qt to the decoder named by the caller; with detection on, it could choose another one
    // from the content.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull() && errorText) *errorText = reader.errorString();
    return image;
}

}  // namespace

// Looks at the leading bytes only, so a match does not mean that the rest decodes; empty or other
// data gives an empty format.
QByteArray storedImageFormat(const QByteArray& bytes) {
    if (bytes.startsWith("BM")) return QByteArrayLiteral("bmp");
    if (bytes.startsWith("\xFF\xD8\xFF")) return QByteArrayLiteral("jpeg");
    return {};
}

QImage decodeImage(const QByteArray& bytes, QString* errorText) {
    if (errorText) errorText->clear();
    const QByteArray format = storedImageFormat(bytes);
    if (format.isEmpty()) {
        // Only the program's own formats reach a decoder; other plugins never see the bytes.
        if (errorText)
            *errorText = bytes.isEmpty() ? QStringLiteral("Nincs kép.")
                                         : QStringLiteral("A kép nem BMP vagy JPEG formátumú.");
        return {};
    }
    QBuffer buffer;
    // The data must be set before opening, because an open QBuffer ignores setData().
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return readLimited(reader, errorText);
}

QImage readImageFile(const QString& path, const char* format, QString* errorText) {
    if (errorText) errorText->clear();
    QImageReader reader(path, format);
    return readLimited(reader, errorText);
}

QByteArray bmpBytes(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt's BMP writer writes the BITMAPFILEHEADER as well, so the bytes are a complete file.
    QImageWriter writer(&buffer, "bmp");
    // On failure the bytes written so far are dropped, so the caller never gets a partial file.
    if (!writer.write(image)) return {};
    return bytes;
}

QImage scaledPhoto(const QImage& image, int longest) {
    const QSize target = scaledToLongerSide(image.size(), longest);
    if (target == image.size()) return image;
    // The target already fixes both sides; keeping the aspect ratio here could refit the picture
    // and miss that size by a pixel.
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
        // The format is that of the image in memory. RGB32 takes 32 bits a pixel but its top byte
        // carries no colour, so it counts as 24 bit.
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
