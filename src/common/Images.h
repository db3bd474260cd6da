#pragma once
// Pictures in the FOTO columns: the bytes of a complete image file. The windows store BMP and
// load JPEG files; readers detect which of the two it is from the bytes. Nothing else is
// decoded: stored bytes reach a decoder only when they begin like a BMP or a JPEG file, and
// every decode runs under an allocation limit, so malformed or hostile bytes fail at once
// instead of tying up the workstation.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace polcaro {

// The most memory one decoded picture may take, in megabytes (QImageReader's allocation limit).
inline constexpr int kImageAllocationLimitMb = 128;

// The image format of stored bytes: "bmp" or "jpeg" by the file's signature, or empty when the
// bytes are neither (PNG, GIF, text...).
QByteArray storedImageFormat(const QByteArray& bytes);

// Decodes an image file held in memory, BMP or JPEG as its content says (never by a name).
// Empty bytes, another format, undecodable bytes and a picture over the allocation limit give a
// null image; `errorText`, when given, then receives the reason (empty on success).
QImage decodeImage(const QByteArray& bytes, QString* errorText = nullptr);

// Reads an image file of the given format ("jpeg"), whatever its name says, under the same
// allocation limit. A null image with the reason in `errorText` when it cannot be read.
QImage readImageFile(const QString& path, const char* format, QString* errorText = nullptr);

// A complete Windows bitmap file (file header, info header, pixels) of the image, as the
// FOTO columns store it. A null image gives an empty array (the column's NULL).
QByteArray bmpBytes(const QImage& image);

// The image scaled smoothly to scaledToLongerSide(image.size(), longest); an image that is
// already small enough comes back unchanged.
QImage scaledPhoto(const QImage& image, int longest);

// The colour-depth text of a picture loaded from a file:
//   1 bit   "1 bit - Fekete / fehér"            15 bit  "15 bit - RGB compressio"
//   4 bit   "4 bit - 16 szín"                   16 bit  "16 bit - bitfield compressio"
//   8 bit   "8 bit - 256 szín"                  24 bit  "24 bit - true color"
//   32 bit  "32 bit - true color - RGB compressio"
// The depth is that of the picture's pixels, not of Qt's memory layout: RGB32 holds 24-bit
// colour in 32-bit words and counts as 24 bit; 32 bit means colour with an alpha channel.
// Qt has no 4-bit format (4-bit files decode to 8-bit palettes), so "4 bit" is never given.
// Other formats (deep colour, 16-bit grey, odd layouts) and a null image give an empty text.
QString colourDepthText(const QImage& image);

}  // namespace polcaro
