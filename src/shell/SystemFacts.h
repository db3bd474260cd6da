#pragma once
// The facts about the computer that the About box shows, obtained on Linux from /proc,
// QSysInfo and the processor's time-stamp counter, and the texts they are shown in.

#include <QLocale>
#include <QString>
#include <optional>

namespace polcaro::shell {

struct SystemFacts {
    QString operatingSystem;  // "Linux  (6.1.0)"
    QString processorType;    // "<model name>  Rev. <stepping>"
    QString processorSpeed;   // "2200,12 MHz"
    QString physicalMemory;   // "16,314,208 KB"
    QString memoryLoad;       // "43 %"
};

// Platform family, two blanks, and major.minor.build in parentheses; the numbers are read
// from the front of `kernelVersion` ("6.1.0-18-amd64" gives 6.1.0), missing parts are 0.
QString operatingSystemText(const QString& family, const QString& kernelVersion);

// From the text of /proc/cpuinfo: the first processor's model name (the architecture when
// there is none), "  Rev. " and its stepping or revision ("?" when there is none).
QString processorTypeText(const QString& cpuinfo, const QString& architecture);

// "%f MHz": two decimals with the locale's decimal separator, no grouping.
QString processorSpeedText(double mhz, const QLocale& locale);

// "#,###" followed by " KB": thousands grouped by the locale's group separator.
QString physicalMemoryText(qint64 kilobytes, const QLocale& locale);

// Total and available memory in kilobytes from the text of /proc/meminfo.
struct MemoryInfo {
    qint64 totalKb = 0;
    qint64 availableKb = 0;
};
std::optional<MemoryInfo> readMemoryInfo(const QString& meminfo);
// The share of memory in use, in whole percent: "%d %%" ("43 %").
QString memoryLoadText(const MemoryInfo& memory);

// The processor's clock in MHz, measured by its time-stamp counter over `intervalMs`
// milliseconds at normal priority (the interval is timed by the monotonic clock, so a late
// wake-up does not inflate the result). Where there is no such counter, the speed the kernel
// reports; 0 when nothing is known.
double measureProcessorMhz(int intervalMs = 500);

// Everything above for this computer. Takes about `intervalMs`.
SystemFacts readSystemFacts(const QLocale& locale, int intervalMs = 500);

// The installed system information viewer, or an empty string when there is none.
QString systemInformationViewer();

}  // namespace polcaro::shell
