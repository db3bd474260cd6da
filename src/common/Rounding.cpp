#include "common/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace polcaro {

qint64 roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit (and converting it
    // would be undefined behaviour).
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<qint64>::max();
    if (value < -kLimit) return std::numeric_limits<qint64>::min();
    // value - floor(value) is exact in binary floating point, so the comparison with 0.5 sees
    // the true fraction: a value just above a half is never mistaken for one.
    const double below = std::floor(value);
    const double fraction = value - below;
    double result = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) result = below + 1.0;
    if (result >= kLimit) return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(result);
}

qint64 roundHalfEvenRatio(qint64 numerator, qint64 denominator) {
    Q_ASSERT(denominator > 0);
    // Floor division first, so the remainder is in [0, denominator) for negative numerators.
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // Compare 2·remainder with the denominator without overflowing.
    const qint64 rest = denominator - remainder;
    if (remainder > rest || (remainder == rest && quotient % 2 != 0)) quotient += 1;
    return quotient;
}

QSize scaledToLongerSide(const QSize& original, int longest) {
    const qint64 width = original.width();
    const qint64 height = original.height();
    if (width <= 0 || height <= 0 || longest <= 0 || (width <= longest && height <= longest))
        return original;
    if (width == height) return {longest, longest};
    // Integer arithmetic keeps 500 × 257 ÷ 1000 = 128.5 an exact half.
    // A very thin picture would round its short side to 0; it keeps one pixel instead.
    if (width > height) {
        const auto other = roundHalfEvenRatio(height * longest, width);
        return {longest, int(std::max<qint64>(other, 1))};
    }
    const auto other = roundHalfEvenRatio(width * longest, height);
    return {int(std::max<qint64>(other, 1)), longest};
}

}  // namespace polcaro
