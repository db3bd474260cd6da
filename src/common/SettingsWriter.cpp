#include "common/SettingsWriter.h"

#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>

namespace polcaro {
namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

struct Line {
    QByteArray text;  // without its line end
    QByteArray end;   // "\n", "\r\n" or nothing (the last line of a file without a final end)
};

QList<Line> splitLines(const QByteArray& content) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype lf = content.indexOf('\n', start);
        if (lf < 0) {
            lines.append({content.mid(start), {}});
            break;
        }
        const bool crlf = lf > start && content.at(lf - 1) == '\r';
        lines.append({content.mid(start, lf - start - (crlf ? 1 : 0)),
                      crlf ? QByteArray("\r\n") : QByteArray("\n")});
        start = lf + 1;
    }
    return lines;
}

// The line as the reader sees it: trimmed, without a byte order mark on the first line.
QString readerText(const Line& line, bool first) {
    QString text = QString::fromUtf8(line.text).trimmed();
    if (first && text.startsWith(QChar(0xFEFF))) text = text.mid(1).trimmed();
    return text;
}

bool isComment(const QString& text) {
    return text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#'));
}

bool isHeader(const QString& text) {
    return text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
}

// The line with its value replaced: the key, "=" and the blanks after it stay.
QByteArray replacedValue(const QByteArray& line, const QByteArray& value) {
    qsizetype valueStart = line.indexOf('=') + 1;
    while (valueStart < line.size() && (line.at(valueStart) == ' ' || line.at(valueStart) == '\t'))
        ++valueStart;
    return line.left(valueStart) + value;
}

SettingsError writeError(const QString& path, const QString& why) {
    return SettingsError(QStringLiteral("A beállítási fájl (%1) nem írható: %2")
                             .arg(QDir::toNativeSeparators(path), why));
}

}  // namespace

QByteArray withSetting(const QByteArray& content, const QString& group, const QString& key,
                       const QString& value) {
    if (value != value.trimmed() || value.contains(QLatin1Char('\n')) ||
        value.contains(QLatin1Char('\r')))
        throw SettingsError(
            QStringLiteral("Hibás beállítás: %1/%2 értéke nem írható a beállítási fájlba !")
                .arg(group, key));
    QList<Line> lines = splitLines(content);
    const QByteArray eol = content.contains("\r\n") ? "\r\n" : "\n";
    const QByteArray encoded = value.toUtf8();

    // Read as the reader reads: the last line of the key in the group is the one that counts.
    qsizetype keyLine = -1;
    qsizetype lastOfGroup = -1;  // the group's header or its last setting
    QString current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = readerText(lines[i], i == 0);
        if (text.isEmpty() || isComment(text)) continue;
        if (isHeader(text)) {
            current = text.mid(1, text.size() - 2).trimmed();
            if (current == group) lastOfGroup = i;
            continue;
        }
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        if (eq < 0 || current != group) continue;
        lastOfGroup = i;
        if (text.left(eq).trimmed() == key) keyLine = i;
    }

    if (keyLine >= 0) {
        lines[keyLine].text = replacedValue(lines[keyLine].text, encoded);
    } else if (lastOfGroup >= 0) {
        if (lines[lastOfGroup].end.isEmpty()) lines[lastOfGroup].end = eol;
        lines.insert(lastOfGroup + 1, {key.toUtf8() + '=' + encoded, eol});
    } else {
        if (!lines.isEmpty()) {
            if (lines.last().end.isEmpty()) lines.last().end = eol;
            lines.append({{}, eol});
        }
        lines.append({'[' + group.toUtf8() + ']', eol});
        lines.append({key.toUtf8() + '=' + encoded, eol});
    }

    QByteArray result;
    result.reserve(content.size() + encoded.size() + 64);
    for (const Line& line : lines) result += line.text + line.end;
    return result;
}

void writeSetting(const QString& path, const QString& group, const QString& key,
                  const QString& value) {
    QByteArray content;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw SettingsError(QStringLiteral("A beállítási fájl (%1) nem olvasható: %2")
                                    .arg(QDir::toNativeSeparators(path), existing.errorString()));
        content = existing.readAll();
        existing.close();
    }
    const QByteArray updated = withSetting(content, group, key, value);

    // The new content goes into a file beside the old one, owner-only before anything is in
    // it, and takes the old one's place only when completely written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw writeError(path, file.errorString());
    if (!file.setPermissions(kOwnerOnly)) {
        file.cancelWriting();
        throw writeError(path, file.errorString());
    }
    if (file.write(updated) != updated.size()) {
        file.cancelWriting();
        throw writeError(path, file.errorString());
    }
    if (!file.commit()) throw writeError(path, file.errorString());
}

}  // namespace polcaro
