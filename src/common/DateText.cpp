#include "common/DateText.h"

#include <QRegularExpression>

namespace polcaro {

namespace {

bool yearFitsFourDigits(const QDate& date) {
    return date.year() >= 1 && date.year() <= 9999;
}

// [0-9] rather than \d: \d would also take Arabic-Indic and other Unicode digits.
const QRegularExpression& datePattern() {
    static const QRegularExpression re(
        QStringLiteral(R"(^([0-9]{4})\.([0-9]{2})\.([0-9]{2})\.?$)"));
    return re;
}

const QRegularExpression& dateTimePattern() {
    static const QRegularExpression re(QStringLiteral(
        R"(^([0-9]{4})\.([0-9]{2})\.([0-9]{2})\.?(?: +([0-9]{1,2}):([0-9]{2}):([0-9]{2}))?$)"));
    return re;
}

std::optional<QDate> dateOf(const QRegularExpressionMatch& m) {
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

QString dateText(const QDate& date) {
    if (!date.isValid() || !yearFitsFourDigits(date)) return {};
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QString dateTimeText(const QDateTime& moment) {
    if (!moment.isValid() || !yearFitsFourDigits(moment.date())) return {};
    // QDateTime::toString(format) formats with the C locale: the digits never depend on the
    // user's regional settings.
    return moment.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

std::optional<QDate> readDateText(const QString& text) {
    const auto m = datePattern().match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return dateOf(m);
}

std::optional<QDateTime> readDateTimeText(const QString& text) {
    const auto m = dateTimePattern().match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const auto date = dateOf(m);
    if (!date) return std::nullopt;
    if (!m.hasCaptured(4)) {
        // The first moment of the day: midnight, except where a daylight-saving change skips
        // midnight itself.
        return date->startOfDay();
    }
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid()) return std::nullopt;
    // A local time that the clock skips (the spring daylight-saving gap) gives an invalid
    // QDateTime; such a text names no moment and is refused like an impossible time.
    const QDateTime moment(*date, time);
    if (!moment.isValid()) return std::nullopt;
    return moment;
}

}  // namespace polcaro
