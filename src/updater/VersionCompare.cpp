/*
 * Orders dotted version texts by walking both part lists together; the first unequal pair decides.
 */
#include "updater/VersionCompare.h"

#include <QStringList>

namespace polcaro {
namespace {

// Only ASCII digits count, because compareNumbers() relies on their character order. An empty
// part, as in "3..1", is no number and is compared as text.
bool isNumber(const QString& part) {
    if (part.isEmpty()) return false;
    for (const QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Numbers of any length: without leading zeros the longer is greater, equal lengths compare
// as texts.
int compareNumbers(QString a, QString b) {
    while (a.size() > 1 && a.startsWith(QLatin1Char('0'))) a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0'))) b.remove(0, 1);
    // "010" against "9" becomes "10" against "9": two digits beat one. Nothing is converted to an
    // integer, so long parts cannot overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b, Qt::CaseSensitive);
}

}  // namespace

int compareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const QString x = i < pa.size() ? pa[i] : zero;
        const QString y = i < pb.size() ? pb[i] : zero;
        const int c = isNumber(x) && isNumber(y) ? compareNumbers(x, y)
                                                 : QString::compare(x, y, Qt::CaseSensitive);
        // QString::compare promises only a sign, so the result is reduced to -1 or 1.
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace polcaro
