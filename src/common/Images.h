#pragma once
// Pictures in the FOTO columns: the bytes of a complete image file. The windows store BMP;
// readers detect the format from the bytes, so a stored JPEG (or PNG, GIF...) shows as well.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace polcaro {

// Decodes an image file held in memory, the format detected from its content (never from a
// name). Empty or undecodable bytes give a null image; `errorText`, when given, then receives
// the decoder's reason (empty on success).
QImage decodeImage(const QByteArray& bytes, QString* errorText = nullptr);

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
