/*
 * Runs pictures built in memory through decoding, scaling, bitmap writing and colour depth naming,
 * and checks what comes back. Qt Test calls a slot ending in _data first, then the slot of the
 * same name once for each row it added. The helpers at the top make the input: real encodings of a
 * two-colour image, or headers put together byte by byte. Colours are compared loosely where JPEG
 * or scaling may have changed them, and exactly after a BMP round trip.
 */
#include "common/Images.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

using namespace polcaro;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A failed write only warns, so the caller may get an empty array and has to check for it
    // where that matters.
    if (!writer.write(image)) qWarning() << format << writer.errorString();
    return bytes;
}

// Left half red, right half blue: survives JPEG compression recognisably.
QImage twoColourImage(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, y, Qt::red);
    return image;
}

// The signature and an IHDR chunk promising a 32767 x 32767 picture, a wrong checksum and an
// image data chunk of garbage: what a corrupted or hostile PNG looks like.
QByteArray malformedPng() {
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    b += QByteArray("\x00\x00\x00\x0dIHDR\x00\x00\x7f\xff\x00\x00\x7f\xff\x08\x06\x00\x00\x00", 25);
    b += QByteArray("\xde\xad\xbe\xef", 4);
    // The length field 0x00000100 agrees with the 256 filler bytes. The explicit 8 is needed
    // because the literal begins with NUL bytes, at which a plain conversion would stop.
    b += QByteArray("\x00\x00\x01\x00IDAT", 8) + QByteArray(256, '\x5a');
    return b;
}

// A BMP file header and info header for a 24-bit picture of the given size, without pixels.
QByteArray hugeBmpHeader(qint32 width, qint32 height) {
    // 54 is 14 bytes of file header plus 40 of info header. The zero fill also sets the fields not
    // written below, among them the compression, where 0 means plain pixels.
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(54 + 16, b.data() + 2);  // file size as written
    qToLittleEndian<quint32>(54, b.data() + 10);      // pixel offset
    qToLittleEndian<quint32>(40, b.data() + 14);      // info header size
    qToLittleEndian<qint32>(width, b.data() + 18);
    qToLittleEndian<qint32>(height, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);   // planes
    qToLittleEndian<quint16>(24, b.data() + 28);  // bits per pixel
    // These 16 bytes make the size field true, while a single row of 60000 pixels at 3 bytes each
    // would already need 180000.
    return b + QByteArray(16, '\x7f');
}

// Pure red and pure blue differ by 255 in two channels, so a tolerance below 40 can't confuse
// them. Alpha is not compared.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

}  // namespace

// The class is declared in a .cpp file, so the .moc file included at the end is needed to give it
// its meta-object, through which Qt Test finds the slots.
class TestImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesByContent_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << QByteArray("jpeg");
        QTest::newRow("bmp") << QByteArray("bmp");
    }
    void decodesByContent() {
        QFETCH(QByteArray, format);
        const QByteArray bytes = encoded(twoColourImage(64, 48), format.constData());
        // Separates a missing image writer from a decoder that fails, which would otherwise look
        // the same further down.
        QVERIFY2(!bytes.isEmpty(), "the test could not write the format");
        QString error;
        // No format name is passed, so the decoder has only the bytes to go by.
        const QImage image = decodeImage(bytes, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(image.size(), QSize(64, 48));
        // x = 8 and x = 56 both lie 24 pixels from the colour border at x = 32, clear of the
        // blurring JPEG causes there.
        QVERIFY(near(image.pixelColor(8, 24), Qt::red));
        QVERIFY(near(image.pixelColor(56, 24), Qt::blue));
    }

    void undecodableBytesGiveNullImage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a picture at all");
        // Twelve bytes keep the JPEG start marker but end before any picture data.
        QTest::newRow("cut JPEG") << encoded(twoColourImage(64, 48), "jpeg").left(12);
        // Formats the program neither stores nor loads never reach a decoder.
        QTest::newRow("PNG") << encoded(twoColourImage(64, 48), "png");
        QTest::newRow("malformed PNG") << malformedPng();
        QTest::newRow("GIF") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
        // A BMP whose header promises far more pixels than it holds: refused by the
        // allocation limit instead of being allocated.
        QTest::newRow("BMP of 60000 x 60000") << hugeBmpHeader(60000, 60000);
    }
    void undecodableBytesGiveNullImage() {
        QFETCH(QByteArray, bytes);
        QString error;
        QVERIFY(decodeImage(bytes, &error).isNull());
        // The string starts empty, so its text can only come from decodeImage: a refusal must give
        // a reason as well as a null image.
        QVERIFY(!error.isEmpty());
    }

    void bmpBytesAreACompleteFile() {
        const QImage image = twoColourImage(5, 3);  // odd width: rows are padded to 4 bytes
        const QByteArray bytes = bmpBytes(image);
        QVERIFY(bytes.startsWith("BM"));
        // BITMAPFILEHEADER: the file size, then the offset of the pixels after the headers.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
        // The bound is the two header sizes, and a larger offset is accepted too.
        QVERIFY(qFromLittleEndian<quint32>(bytes.constData() + 10) >= 14 + 40);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 18), 5);  // width
        // A positive height in a BMP means that the rows are stored bottom up; a top-down file
        // would have -3 here.
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 22), 3);  // height
        // The error argument can be left out.
        const QImage back = decodeImage(bytes);
        QCOMPARE(back.size(), image.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) QCOMPARE(back.pixel(x, y), image.pixel(x, y));
    }

    void nullImageHasNoBytes() { QVERIFY(bmpBytes(QImage()).isEmpty()); }

    // The shorter side is rounded half to even: 500 * 257 / 1000 = 128.5 gives 128, and 400 * 292
    // / 600 = 194.67 gives 195. A picture already within the limit keeps its size.
    void scaledPhoto_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<int>("longest");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("author 1000x500") << QSize(1000, 500) << 257 << QSize(257, 128);
        QTest::newRow("author 300x300") << QSize(300, 300) << 257 << QSize(257, 257);
        QTest::newRow("author 200x150") << QSize(200, 150) << 257 << QSize(200, 150);
        QTest::newRow("book 600x400") << QSize(600, 400) << 292 << QSize(292, 195);
    }
    void scaledPhoto() {
        QFETCH(QSize, original);
        QFETCH(int, longest);
        QFETCH(QSize, expected);
        const QImage image = twoColourImage(original.width(), original.height());
        // The qualification is needed because inside the class the plain name means this slot,
        // which hides the function.
        const QImage scaled = polcaro::scaledPhoto(image, longest);
        QCOMPARE(scaled.size(), expected);
        // The samples sit in the middle of each half. At 257 x 128 they are x = 64 and x = 192,
        // with the border near 128.
        QVERIFY(near(scaled.pixelColor(expected.width() / 4, expected.height() / 2), Qt::red));
        QVERIFY(near(scaled.pixelColor(expected.width() * 3 / 4, expected.height() / 2), Qt::blue));
        // Images that share their pixel data have the same cache key, while a copied or rescaled
        // one gets a new key.
        if (expected == original)
            QCOMPARE(scaled.cacheKey(), image.cacheKey());  // the very picture, not a copy
    }

    void jpegToStoredBitmap() {
        // The photo path of the entry windows: JPEG file -> decoded -> scaled -> BMP bytes.
        const QByteArray jpeg = encoded(twoColourImage(600, 400), "jpeg");
        const QByteArray stored = bmpBytes(polcaro::scaledPhoto(decodeImage(jpeg), 292));
        QVERIFY(stored.startsWith("BM"));
        QCOMPARE(decodeImage(stored).size(), QSize(292, 195));
    }

    // The format travels as an int, a type Qt Test knows without further declaration, and is cast
    // back in the test.
    void colourDepthText_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, QImage::Format f, const char* text) {
            QTest::newRow(name) << int(f) << QString::fromUtf8(text);
        };
        row("mono", QImage::Format_Mono, "1 bit - Fekete / fehér");
        row("mono LSB", QImage::Format_MonoLSB, "1 bit - Fekete / fehér");
        row("indexed", QImage::Format_Indexed8, "8 bit - 256 szín");
        row("grey", QImage::Format_Grayscale8, "8 bit - 256 szín");
        row("555", QImage::Format_RGB555, "15 bit - RGB compressio");
        row("565", QImage::Format_RGB16, "16 bit - bitfield compressio");
        // RGB888 and RGB32 share one text: the fourth byte of RGB32 carries no picture
        // information, so it counts as 24 bits.
        row("RGB888", QImage::Format_RGB888, "24 bit - true color");
        row("RGB32", QImage::Format_RGB32, "24 bit - true color");
        row("ARGB32", QImage::Format_ARGB32, "32 bit - true color - RGB compressio");
        row("premultiplied", QImage::Format_ARGB32_Premultiplied,
            "32 bit - true color - RGB compressio");
        // Formats without a text of their own give an empty string, not the nearest match.
        row("64-bit", QImage::Format_RGBA64, "");
        row("grey 16", QImage::Format_Grayscale16, "");
        row("666", QImage::Format_RGB666, "");
    }
    void colourDepthText() {
        QFETCH(int, format);
        QFETCH(QString, expected);
        // The pixels are left uninitialised, so the answer may depend on the format alone.
        QCOMPARE(polcaro::colourDepthText(QImage(4, 4, QImage::Format(format))), expected);
    }

    void colourDepthOfLoadedJpegs() {
        const QImage colour = decodeImage(encoded(twoColourImage(16, 16), "jpeg"));
        QCOMPARE(polcaro::colourDepthText(colour), QStringLiteral("24 bit - true color"));
        // In the grey format both colours become grey levels, and the depth has to survive the
        // trip through JPEG as 8 bits.
        const QImage grey =
            decodeImage(encoded(twoColourImage(16, 16, QImage::Format_Grayscale8), "jpeg"));
        QCOMPARE(polcaro::colourDepthText(grey), QStringLiteral("8 bit - 256 szín"));
        QCOMPARE(polcaro::colourDepthText(QImage()), QString());
    }
};

// The return value is qExec's: 0 when all tests pass, otherwise non-zero.
int runImagesTests(int argc, char** argv) {
    TestImages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Images.moc"
