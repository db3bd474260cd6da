#include "updater/handoff/UuLine.h"

namespace polcaro {
namespace {

char alphabet(int value) {
    return value == 0 ? '`' : char(32 + value);
}

// The value a character stands for, or -1 when it is not part of the alphabet.
int valueOf(char c) {
    if (c == '`' || c == ' ') return 0;
    if (c >= '!' && c <= '_') return c - 32;
    return -1;
}

}  // namespace

std::optional<QByteArray> uuEncodeLine(QByteArrayView clear) {
    const qsizetype n = clear.size();
    if (n > kUuMaxLineBytes) return std::nullopt;
    QByteArray out;
    out.reserve(1 + (n + 2) / 3 * 4);
    out.append(alphabet(int(n)));
    for (qsizetype i = 0; i < n; i += 3) {
        const qsizetype have = std::min<qsizetype>(3, n - i);
        const auto b0 = uchar(clear[i]);
        const auto b1 = have > 1 ? uchar(clear[i + 1]) : uchar(0);
        const auto b2 = have > 2 ? uchar(clear[i + 2]) : uchar(0);
        out.append(alphabet(b0 >> 2));
        out.append(alphabet(((b0 & 0x03) << 4) | (b1 >> 4)));
        // A character that carries no data byte is the fill character.
        out.append(have > 1 ? alphabet(((b1 & 0x0f) << 2) | (b2 >> 6)) : '`');
        out.append(have > 2 ? alphabet(b2 & 0x3f) : '`');
    }
    return out;
}

std::optional<QByteArray> uuDecodeLine(QByteArrayView encoded) {
    if (encoded.isEmpty()) return std::nullopt;
    const int n = valueOf(encoded[0]);
    if (n < 0) return std::nullopt;
    // Characters that carry the n bytes: four per full group, one more than the bytes of a
    // last partial group. Only those are read.
    const qsizetype needed = n / 3 * 4 + (n % 3 ? n % 3 + 1 : 0);
    if (encoded.size() - 1 < needed) return std::nullopt;

    QByteArray out;
    out.reserve(n);
    int values[4];
    for (qsizetype pos = 1; out.size() < n; pos += 4) {
        const qsizetype chars = std::min<qsizetype>(4, needed - (pos - 1));
        for (int k = 0; k < 4; ++k) {
            values[k] = k < chars ? valueOf(encoded[pos + k]) : 0;
            if (values[k] < 0) return std::nullopt;
        }
        const char bytes[3] = {char((values[0] << 2) | (values[1] >> 4)),
                               char(((values[1] & 0x0f) << 4) | (values[2] >> 2)),
                               char(((values[2] & 0x03) << 6) | values[3])};
        out.append(bytes, std::min<qsizetype>(3, n - out.size()));
    }
    return out;
}

}  // namespace polcaro
