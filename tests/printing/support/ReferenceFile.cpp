/*
 * Checks a text against a stored file and explains a mismatch line by line. compareWithReference
 * reads the file, returns an empty string on a match, and otherwise either rewrites the file on
 * request or builds a message around lineDiff. An empty result means success throughout, so
 * callers test only for emptiness.
 */
#include "ReferenceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace polcaro::test {

namespace {

QStringList splitLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline ends the last line instead of starting another: "a\nb\n" gives two lines,
    // and an empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool updateRequested() {
    return qEnvironmentVariable("POLCARO_UPDATE_REFERENCES") == QLatin1String("1");
}

bool writeReference(const QString& path, const QString& text) {
    // Opening a file for writing doesn't create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The flush pushes buffered bytes out, so that a failure at that stage is reported too.
    return file.write(text.toUtf8()) >= 0 && file.flush();
}

}  // namespace

QString lineDiff(const QString& expected, const QString& actual, int maxLines) {
    const QStringList a = splitLines(expected);
    const QStringList b = splitLines(actual);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    QStringList out;
    // Past the limit one "..." is added and later lines are dropped: with maxLines 2 the third
    // call adds the dots and the fourth does nothing.
    auto add = [&out, maxLines](const QString& line) {
        if (out.size() < maxLines)
            out << line;
        else if (out.size() == maxLines)
            out << QStringLiteral("...");
    };
    // The table needs about n * m cells; 4000 by 4000 lines is exactly the limit and still uses
    // it.
    if (n * m > 16'000'000) {
        // Too large for the table below: compare line by line.
        for (qsizetype i = 0; i < std::max(n, m); ++i) {
            if (i < n && i < m && a[i] == b[i]) continue;
            if (i < n) add(QStringLiteral("-%1: %2").arg(i + 1).arg(a[i]));
            if (i < m) add(QStringLiteral("+%1: %2").arg(i + 1).arg(b[i]));
        }
        return out.join(QLatin1Char('\n'));
    }
    // Longest common subsequence of lines, walked from the start.
    std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    // lcs[i][j] is the number of lines a from i on and b from j on have in common. It needs the
    // cells at i + 1 and j + 1, so filling runs backwards from the extra row and column of zeros.
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            lcs[size_t(i)][size_t(j)] = a[i] == b[j] ? lcs[size_t(i + 1)][size_t(j + 1)] + 1
                                                     : std::max(lcs[size_t(i + 1)][size_t(j)],
                                                                lcs[size_t(i)][size_t(j + 1)]);
        }
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        // On a tie the reference line goes first: "x" against "y" gives "-1: x", then "+1: y". The
        // j == m test also keeps j + 1 inside the table.
        if (i < n && j < m && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (i < n &&
                   (j == m || lcs[size_t(i + 1)][size_t(j)] >= lcs[size_t(i)][size_t(j + 1)])) {
            add(QStringLiteral("-%1: %2").arg(i + 1).arg(a[i]));
            ++i;
        } else {
            add(QStringLiteral("+%1: %2").arg(j + 1).arg(b[j]));
            ++j;
        }
    }
    return out.join(QLatin1Char('\n'));
}

QString compareWithReference(const QString& actual, const QString& referencePath) {
    QFile file(referencePath);
    const bool exists = file.open(QIODevice::ReadOnly);
    const QString expected = exists ? QString::fromUtf8(file.readAll()) : QString();
    // The exists flag tells a missing file from an empty one, so empty output doesn't pass without
    // a reference.
    if (exists && expected == actual) return {};
    if (updateRequested()) {
        if (!writeReference(referencePath, actual))
            return QStringLiteral("cannot write reference %1").arg(referencePath);
        qWarning("reference written: %s", qPrintable(referencePath));
        return {};
    }
    if (!exists) {
        return QStringLiteral(
                   "reference %1 is missing; run with POLCARO_UPDATE_REFERENCES=1 "
                   "to write it from this output")
            .arg(referencePath);
    }
    return QStringLiteral(
               "output differs from %1 (reference -, actual +; "
               "POLCARO_UPDATE_REFERENCES=1 rewrites it):\n%2")
        .arg(referencePath, lineDiff(expected, actual));
}

}  // namespace polcaro::test
