// An update package is outside input until its signature is checked, and the installer must
// stay safe even so: whatever the archive holds, nothing is written outside the program
// folder, and a refused package leaves the folder exactly as it was.
#include "FuzzSupport.h"
#include "updater/PackageInstaller.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace polcaro;

namespace {

// Every path under `root` with the bytes of each file, as one comparable listing.
QStringList listing(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QByteArray bytes;
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        entries << QDir(root).relativeFilePath(path) + QLatin1Char('=') +
                       QString::fromLatin1(bytes.toHex());
    }
    entries.sort();
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 0;
    const QDir root(sandbox.path());
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("work"));
    root.mkpath(QStringLiteral("outside"));
    const QString program = root.filePath(QStringLiteral("program"));
    QFile existing(QDir(program).filePath(QStringLiteral("Polcaro")));
    if (existing.open(QIODevice::WriteOnly))
        existing.write("old program");
    existing.close();

    const QStringList before = listing(program);
    const QByteArray package(reinterpret_cast<const char*>(data), qsizetype(size));
    const InstallOutcome outcome =
        installPackage(package, program, root.filePath(QStringLiteral("work")));

    fuzz::require(listing(root.filePath(QStringLiteral("outside"))).isEmpty(),
                  "nothing is written outside the program folder");
    fuzz::require(root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot) ==
                      QStringList({QStringLiteral("outside"), QStringLiteral("program"),
                                   QStringLiteral("work")}),
                  "nothing is written beside the program folder");
    if (outcome != InstallOutcome::Installed)
        fuzz::require(listing(program) == before, "a refused package changes nothing");
    return 0;
}
