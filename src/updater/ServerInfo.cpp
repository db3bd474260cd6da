/*
 * Splits the file into lines and takes each value by its position alone.
 */
#include "updater/ServerInfo.h"

#include <QFile>
#include <QList>

namespace polcaro {

ServerInfo readServerInfo(const QString& path) {
    QList<QByteArray> lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) lines = file.readAll().split('\n');
    const auto value = [&lines](int index) {
        if (index >= lines.size()) return QString();
        QByteArray line = lines[index];
        // Otherwise a file with CR LF line ends would leave a carriage return in the value.
        if (line.endsWith('\r')) line.chop(1);
        return QString::fromLatin1(line).mid(18);
    };
    return {value(0), value(1), value(2), value(3)};
}

}  // namespace polcaro
