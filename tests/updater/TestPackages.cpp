/*
 * Builds ZIP archives in memory for the tests and makes keys and signatures by running the signing
 * tool as a separate process. An archive is written to a temporary folder, read back as bytes and
 * removed with the folder. Failures come back as empty or false results, so a test has to check
 * them before going on.
 */
#include "TestPackages.h"

#include "test_config.h"

#include <zip.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace polcaro::test {

QByteArray buildZip(const QList<ZipEntry>& entries) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("package.zip")));
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return {};
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.name.endsWith(QLatin1Char('/'))) {
            // A name ending in a slash becomes a directory entry, and its `data` is not used.
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the data at zip_close; entries outlive that.
            zip_source_t* source = zip_source_buffer(archive, entry.data.constData(),
                                                     zip_uint64_t(entry.data.size()), 0);
            index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
            // Once the file is added, the archive owns the source; if adding fails, it still
            // belongs to this function.
            if (index < 0 && source) zip_source_free(source);
        }
        // ZIP keeps the Unix mode in the upper 16 bits of the external attributes: 0100644 is
        // 0x81A4, stored as 0x81A40000.
        if (index < 0 ||
            (entry.unixMode &&
             zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                              entry.unixMode << 16) != 0) ||
            (entry.stored &&
             zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)) {
            zip_discard(archive);
            return {};
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        return {};
    }
    QFile file(dir.filePath(QStringLiteral("package.zip")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

KeyPair makeKeyPair(const QString& folder, const QString& name) {
    KeyPair key{QDir(folder).filePath(name), QString()};
    QProcess tool;
    tool.start(QString::fromUtf8(POLCARO_SIGN_TOOL), {QStringLiteral("keygen"), key.secretKeyFile});
    // The key is taken from the tool's output only after a normal exit with code 0 within 30
    // seconds; otherwise publicKey stays empty.
    if (tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
        tool.exitCode() == 0)
        key.publicKey = QString::fromLatin1(tool.readAllStandardOutput().trimmed());
    return key;
}

bool signPackage(const KeyPair& key, const QString& package) {
    QProcess tool;
    tool.start(QString::fromUtf8(POLCARO_SIGN_TOOL),
               {QStringLiteral("sign"), key.secretKeyFile, package});
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

}  // namespace polcaro::test
