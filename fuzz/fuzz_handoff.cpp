// The hand-off file is read by Update from the program folder: any bytes read as a result or
// a refusal, never a crash; the line decoder never answers more than a line can hold.
#include "FuzzSupport.h"
#include "updater/handoff/HandoffFile.h"
#include "updater/handoff/UuLine.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace polcaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApplication();
    static QTemporaryDir folder;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const QByteArray& line : bytes.split('\n')) {
        if (const auto clear = uuDecodeLine(line))
            fuzz::require(clear->size() <= 63, "a decoded line holds at most 63 bytes");
    }

    const QString path = folder.filePath(QStringLiteral("update.nfo"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    const HandoffReadResult result = readHandoffFile(path);
    if (result.status == HandoffReadResult::Status::Ok)
        fuzz::require(!result.values.afterRun.isEmpty(), "a complete file names the program");
    return 0;
}
