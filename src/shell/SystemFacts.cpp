/*
 * Gathers facts about the computer and turns them into display texts. The formatting and parsing
 * functions take their input as text or numbers, so they work without touching the system;
 * `readSystemFacts` does the reading and passes the contents of the /proc files to them. A file
 * that cannot be read becomes an empty string, which the parsers treat like a missing entry, so a
 * fallback or an empty field results instead of an error. Measuring the clock speed blocks the
 * calling thread for the interval.
 */
#include "shell/SystemFacts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
// `__rdtsc` exists only on x86; other processors compile just the kernel-reported speed in
// `measureProcessorMhz`.
#define POLCARO_HAS_TSC 1
#endif

namespace polcaro::shell {
namespace {

QString readProcFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // /proc files report no size: read until the end.
    return QString::fromUtf8(f.readAll());
}

// The value of "key : value" in the first block of /proc/cpuinfo.
QString cpuinfoValue(const QString& cpuinfo, const QString& key) {
    const QStringList lines = cpuinfo.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Stopping at the blank line keeps a key missing from the first processor from being
        // answered by a later block.
        if (line.trimmed().isEmpty()) break;  // end of the first processor's block
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        // The whole key must match, so "model" does not pick up "model name". Only the first colon
        // separates, so colons inside the value are kept.
        if (line.left(colon).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QString grouped(qint64 value, const QString& separator) {
    QString digits = QString::number(value);
    // Works from the right, so an insertion does not shift the positions still to come: 16314208
    // gets separators at 5 and then 2, giving 16,314,208. Expects a value that is not negative,
    // since a minus sign would count as a digit.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, separator);
    return digits;
}

}  // namespace

QString operatingSystemText(const QString& family, const QString& kernelVersion) {
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(kernelVersion.trimmed());
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        // A group that took no part in the match is captured as empty and becomes 0: "5.15-rc1"
        // gives 5.15.0, and a text without a leading digit gives 0.0.0.
        const QString part = m.hasMatch() ? m.captured(i) : QString();
        parts << (part.isEmpty() ? QStringLiteral("0") : part);
    }
    return family + QStringLiteral("  (") + parts.join(QLatin1Char('.')) + QLatin1Char(')');
}

QString processorTypeText(const QString& cpuinfo, const QString& architecture) {
    QString type = cpuinfoValue(cpuinfo, QStringLiteral("model name"));
    if (type.isEmpty()) type = architecture;
    QString revision = cpuinfoValue(cpuinfo, QStringLiteral("stepping"));
    // x86 kernels report "stepping", ARM kernels "CPU revision".
    if (revision.isEmpty()) revision = cpuinfoValue(cpuinfo, QStringLiteral("CPU revision"));
    if (revision.isEmpty()) revision = QStringLiteral("?");
    return type + QStringLiteral("  Rev. ") + revision;
}

QString processorSpeedText(double mhz, const QLocale& locale) {
    // `QString::number` ignores the locale and writes a point, so there is exactly one to replace:
    // 2200.123 becomes "2200.12", then "2200,12" with a decimal comma.
    QString number = QString::number(mhz, 'f', 2);
    number.replace(QLatin1Char('.'), locale.decimalPoint());
    return number + QStringLiteral(" MHz");
}

QString physicalMemoryText(qint64 kilobytes, const QLocale& locale) {
    return grouped(kilobytes, locale.groupSeparator()) + QStringLiteral(" KB");
}

std::optional<MemoryInfo> readMemoryInfo(const QString& meminfo) {
    // The multiline option lets ^ match at each line start; without it only the first line of the
    // text could match.
    static const QRegularExpression line(
        QStringLiteral("^(MemTotal|MemAvailable):\\s*(\\d+)\\s*kB"),
        QRegularExpression::MultilineOption);
    MemoryInfo info;
    auto it = line.globalMatch(meminfo);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qint64 value = m.captured(2).toLongLong();
        if (m.captured(1) == QLatin1String("MemTotal"))
            info.totalKb = value;
        else
            info.availableKb = value;
    }
    // No usable total means no result; this also protects the division in `memoryLoadText`.
    if (info.totalKb <= 0) return std::nullopt;
    return info;
}

QString memoryLoadText(const MemoryInfo& memory) {
    // Needs a total above 0. The bounds keep the share within 0 to 100 %: of 16000 KB with 9120
    // available, 6880 are used, which gives 43 %.
    const qint64 used = qBound<qint64>(0, memory.totalKb - memory.availableKb, memory.totalKb);
    const int percent = int(std::lround(100.0 * double(used) / double(memory.totalKb)));
    return QString::number(percent) + QStringLiteral(" %");
}

double measureProcessorMhz(int intervalMs) {
#ifdef POLCARO_HAS_TSC
    QThread::msleep(10);
    QElapsedTimer timer;
    timer.start();
    const unsigned long long first = __rdtsc();
    QThread::msleep(static_cast<unsigned long>(intervalMs));
    const unsigned long long second = __rdtsc();
    // The time that really passed, not `intervalMs`, is the divisor: 1,100,060,000 ticks in
    // 500,000,000 ns give 2200.12 MHz.
    const qint64 ns = timer.nsecsElapsed();
    // The counter is unsigned, so a second reading below the first would wrap to a huge
    // difference; such a pair falls through to the kernel's figures.
    if (ns > 0 && second > first)
        return double(second - first) * 1000.0 / double(ns);  // ticks per microsecond
#else
    Q_UNUSED(intervalMs);
#endif
    // No counter: what the kernel reports.
    const QString reported =
        cpuinfoValue(readProcFile(QStringLiteral("/proc/cpuinfo")), QStringLiteral("cpu MHz"));
    if (!reported.isEmpty()) return reported.toDouble();
    // This file is in kHz, so 3600000 gives 3600 MHz. When it is missing, the empty text converts
    // to 0, the value for "unknown".
    const QString khz =
        readProcFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    return khz.trimmed().toDouble() / 1000.0;
}

SystemFacts readSystemFacts(const QLocale& locale, int intervalMs) {
    SystemFacts facts;
    QString family = QSysInfo::kernelType();
    if (!family.isEmpty()) family[0] = family[0].toUpper();
    facts.operatingSystem = operatingSystemText(family, QSysInfo::kernelVersion());
    facts.processorType = processorTypeText(readProcFile(QStringLiteral("/proc/cpuinfo")),
                                            QSysInfo::currentCpuArchitecture());
    facts.processorSpeed = processorSpeedText(measureProcessorMhz(intervalMs), locale);
    // Without memory figures both texts stay empty, while the other facts are still returned.
    if (const auto memory = readMemoryInfo(readProcFile(QStringLiteral("/proc/meminfo")))) {
        facts.physicalMemory = physicalMemoryText(memory->totalKb, locale);
        facts.memoryLoad = memoryLoadText(*memory);
    }
    return facts;
}

QString systemInformationViewer() {
    // The order is the preference: the first program found on the PATH wins, and its full path is
    // returned.
    for (const char* name : {"hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor",
                             "lshw-gtk", "mate-system-monitor", "xfce4-taskmanager"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

}  // namespace polcaro::shell
