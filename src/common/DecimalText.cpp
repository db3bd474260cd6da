#include "common/DecimalText.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace polcaro {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// std::to_chars does not depend on the C locale (printf would take the decimal point from it)
// and rounds exact ties to even.
QString formatted(double value, std::chars_format format, int precision) {
    if (!std::isfinite(value)) return {};
    std::vector<char> buffer(400 + precision);
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    text.replace(u'.', u',');
    // "-0" or "-0,00": a value that shows as zero shows without a sign.
    if (text.startsWith(u'-') &&
        std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.remove(0, 1);
    return text;
}

// The body of a decimal text without its sign: digits and at most one comma, one digit at least.
bool isUnsignedDecimal(QStringView text) {
    int digits = 0;
    int commas = 0;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            ++digits;
        else if (c == u',')
            ++commas;
        else
            return false;
    }
    return digits > 0 && commas <= 1;
}

}  // namespace

QString decimalText(double value) {
    const QString general = formatted(value, std::chars_format::general, 15);
    if (!general.contains(u'e'))
        return general;
    // Very large or very small values: never the exponent form, which no number field reads
    // back. Large values show their whole digits; tiny ones up to twenty decimals.
    if (std::fabs(value) >= 1)
        return formatted(value, std::chars_format::fixed, 0);
    QString fixed = formatted(value, std::chars_format::fixed, 20);
    while (fixed.endsWith(u'0')) fixed.chop(1);
    if (fixed.endsWith(u',')) fixed.chop(1);
    return fixed == QStringLiteral("-0") ? QStringLiteral("0") : fixed;
}

QString decimalText(double value, int decimals) {
    return formatted(value, std::chars_format::fixed, std::clamp(decimals, 0, 20));
}

std::optional<double> readDecimalText(const QString& text) {
    const QString trimmed = text.trimmed();
    const QStringView body = trimmed.startsWith(u'-') ? QStringView(trimmed).mid(1) : trimmed;
    if (!isUnsignedDecimal(body)) return std::nullopt;
    QString cText = trimmed;
    cText.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(cText, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> readWholeNumberText(const QString& text) {
    const QString trimmed = text.trimmed();
    const QStringView body = trimmed.startsWith(u'-') ? QStringView(trimmed).mid(1) : trimmed;
    if (body.isEmpty() || !hasOnlyDigits(body.toString())) return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);  // fails beyond the 32-bit range
    if (!ok) return std::nullopt;
    return value;
}

bool hasOnlyDigits(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), isAsciiDigit);
}

bool hasOnlyDigitsAndComma(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return isAsciiDigit(c) || c == u','; });
}

bool isMoneyText(const QString& text) {
    return isUnsignedDecimal(text);
}

}  // namespace polcaro
