/*
 * Converts a HandoffInfo to encoded lines and back. One member table serves both directions, so
 * its order is the file's line order and must match the labels. Writing builds the whole content
 * in memory before it opens the file; reading fills the values one by one and gives up at the
 * first empty one.
 */
#include "updater/handoff/HandoffFile.h"

#include "updater/handoff/UuLine.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <array>

namespace polcaro {
namespace {

constexpr int kLines = 12;
constexpr int kValueStart = 18;  // the value begins with the 19th character

// The members of HandoffInfo in line order.
constexpr std::array<QString HandoffInfo::*, kLines> kMembers = {
    &HandoffInfo::programName,     &HandoffInfo::programVersion, &HandoffInfo::programType,
    &HandoffInfo::serverDirectory, &HandoffInfo::infoFileName,   &HandoffInfo::afterRun,
    &HandoffInfo::proxyUsing,      &HandoffInfo::proxyHost,      &HandoffInfo::proxyUser,
    &HandoffInfo::proxyPassword,   &HandoffInfo::proxyPort,      &HandoffInfo::proxyType,
};

// toLatin1() would silently replace other characters, so writeHandoffFile() asks here first and
// refuses the line instead.
bool isLatin1(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xff) return false;
    return true;
}

}  // namespace

const QString& handoffLabel(int line) {
    // Each label must be exactly kValueStart characters long, blanks included: the reader skips by
    // count, and a shorter label would cut off the start of the value.
    static const std::array<QString, kLines> labels = {
        QStringLiteral("PROGRAM NAME    : "), QStringLiteral("PROGRAM VERSION : "),
        QStringLiteral("PROGRAM TYPE    : "), QStringLiteral("SERVER DIR      : "),
        QStringLiteral("SERVER INF FILE : "), QStringLiteral("AFTER RUN       : "),
        QStringLiteral("PROXY USING     : "), QStringLiteral("PROXY HOST      : "),
        QStringLiteral("PROXY USER      : "), QStringLiteral("PROXY PASSWORD  : "),
        QStringLiteral("PROXY PORT      : "), QStringLiteral("PROXY TYPE      : "),
    };
    // Lines count from 1; at() throws std::out_of_range for anything outside 1 to 12.
    return labels.at(line - 1);
}

bool writeHandoffFile(const QString& path, const HandoffInfo& info, QString* error) {
    QByteArray content;
    for (int i = 0; i < kLines; ++i) {
        const QString clear = handoffLabel(i + 1) + info.*kMembers[i];
        // Latin-1 gives one byte per character, so the label takes 18 of the 63 bytes a line may
        // hold and leaves 45 for the value.
        const std::optional<QByteArray> encoded =
            isLatin1(clear) ? uuEncodeLine(clear.toLatin1()) : std::nullopt;
        if (!encoded) {
            if (error)
                *error = QStringLiteral("A frissítési állomány %1. sora nem írható: \"%2\" !")
                             .arg(i + 1)
                             .arg(clear);
            return false;
        }
        // Every line ends in CR LF on every platform (no text mode, which adds CR on Windows
        // only).
        content += *encoded + "\r\n";
    }

    // The new file replaces the old one only when it was written whole.
    QSaveFile file(path);
    // The order matters: commit() puts the new file in place and runs only after a successful open
    // and write. After an earlier failure the QSaveFile is destroyed uncommitted, which discards
    // what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("A frissítési állomány (%1) nem írható: %2")
                         .arg(path, file.errorString());
        return false;
    }
    return true;
}

HandoffReadResult readHandoffFile(const QString& path) {
    HandoffReadResult result;
    // The defaults "0" and "Nil" are cleared so that an unread line cannot pass for one that was
    // read. With the proxy switch at "0", the five values after it therefore come back empty, not
    // as "Nil".
    for (QString HandoffInfo::*member : kMembers) result.values.*member = QString();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = HandoffReadResult::Status::IoError;
        result.ioError = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray content = file.readAll();
    // readAll() reports no failure itself and may return only part of the data, so the error state
    // is checked before the content is used.
    if (file.error() != QFileDevice::NoError) {
        result.status = HandoffReadResult::Status::IoError;
        result.ioError = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    // The CR LF after the last line yields a thirteenth, empty entry here; the loop below looks at
    // the first twelve only.
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);

    for (int i = 0; i < kLines; ++i) {
        // Lines 8 to 12 are read only when a proxy is used.
        if (i == 7 && result.values.proxyUsing == QLatin1String("0")) break;
        const std::optional<QByteArray> clear =
            i < lines.size() ? uuDecodeLine(lines[i]) : std::nullopt;
        // mid() returns an empty text when the line has 18 characters or fewer, so a bare label is
        // treated like a missing line.
        const QString value = clear ? QString::fromLatin1(*clear).mid(kValueStart) : QString();
        if (value.isEmpty()) {
            // Values stored before this line stay in the result, so a caller can still use them,
            // for example afterRun when a later line fails.
            result.status = HandoffReadResult::Status::Invalid;
            return result;
        }
        result.values.*kMembers[i] = value;
    }
    result.status = HandoffReadResult::Status::Ok;
    return result;
}

}  // namespace polcaro
