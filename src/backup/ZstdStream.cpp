/*
 * Compresses into a file and decompresses from it through fixed buffers, letting the library
 * advance the positions in them. On the writing side everything goes through pump, and finish must
 * follow the last write, or the frame has no end and reads back as a cut file. On the reading side
 * every call goes through fill, which decodes more only when the last decoded piece is used up.
 */
#include "backup/ZstdStream.h"

#include "backup/BackupFormat.h"

#include <zstd.h>
#include <cstring>
#include <vector>

namespace polcaro::backup {

namespace {

QString zstdText(std::size_t code) {
    return QString::fromUtf8(ZSTD_getErrorName(code));
}

}  // namespace

// Keeps the library's types out of the header. Freeing a null context is allowed, so the
// constructor may throw when none could be made.
struct ZstdWriter::State {
    ZSTD_CCtx* ctx = nullptr;
    std::vector<char> out;
    ~State() { ZSTD_freeCCtx(ctx); }
};

ZstdWriter::ZstdWriter(QFile& file, int level, int workers)
    : s_(std::make_unique<State>()), file_(file) {
    s_->ctx = ZSTD_createCCtx();
    if (!s_->ctx) throw BackupError(QStringLiteral("Nincs elég memória a tömörítéshez !"));
    ZSTD_CCtx_setParameter(s_->ctx, ZSTD_c_compressionLevel, level);
    // The checksum is stored at the frame's end; the decoder compares it by itself, and a mismatch
    // surfaces in fill as an error.
    ZSTD_CCtx_setParameter(s_->ctx, ZSTD_c_checksumFlag, 1);
    // More workers only where the library was built for them; otherwise it stays one thread.
    if (workers > 0 && !ZSTD_isError(ZSTD_CCtx_setParameter(s_->ctx, ZSTD_c_nbWorkers, workers)))
        ZSTD_CCtx_setParameter(s_->ctx, ZSTD_c_overlapLog, 9);
    s_->out.resize(ZSTD_CStreamOutSize());
}

ZstdWriter::~ZstdWriter() = default;

void ZstdWriter::write(const char* data, std::size_t size) {
    bytesIn_ += size;
    pump(data, size, false);
}

void ZstdWriter::finish() {
    pump(nullptr, 0, true);
}

void ZstdWriter::pump(const char* data, std::size_t size, bool end) {
    ZSTD_inBuffer in{data, size, 0};
    for (;;) {
        ZSTD_outBuffer out{s_->out.data(), s_->out.size(), 0};
        const std::size_t left =
            ZSTD_compressStream2(s_->ctx, &out, &in, end ? ZSTD_e_end : ZSTD_e_continue);
        if (ZSTD_isError(left))
            throw BackupError(QStringLiteral("A tömörítés nem sikerült: ") + zstdText(left));
        // A short write counts as a failure as well, since the frame would have a gap.
        if (out.pos > 0 && file_.write(s_->out.data(), qint64(out.pos)) != qint64(out.pos))
            throw BackupError(QStringLiteral("A mentés fájl nem írható: ") + file_.errorString());
        // When ending, the result is the number of bytes still to be flushed, so 0 means the frame
        // is complete. Otherwise it is enough that the input was taken; the library may keep part
        // of it for a later call.
        if (end ? left == 0 : in.pos == in.size) return;
    }
}

struct ZstdReader::State {
    ZSTD_DCtx* ctx = nullptr;
    std::vector<char> in;
    ZSTD_inBuffer inBuf{nullptr, 0, 0};
    std::vector<char> out;
    // The bytes of out from outPos up to outSize are decoded but not yet handed on.
    std::size_t outPos = 0;
    std::size_t outSize = 0;
    bool frameEnded = false;
    bool fileEnded = false;
    ~State() { ZSTD_freeDCtx(ctx); }
};

ZstdReader::ZstdReader(QFile& file) : s_(std::make_unique<State>()), file_(file) {
    s_->ctx = ZSTD_createDCtx();
    if (!s_->ctx) throw BackupError(QStringLiteral("Nincs elég memória a kibontáshoz !"));
    s_->in.resize(ZSTD_DStreamInSize());
    s_->out.resize(ZSTD_DStreamOutSize());
    // An empty input makes the first fill read from the file.
    s_->inBuf = {s_->in.data(), 0, 0};
}

ZstdReader::~ZstdReader() = default;

bool ZstdReader::fill() {
    // A loop, because a call may take input, such as a frame header, and yield no content yet.
    while (s_->outPos == s_->outSize) {
        // Checked before the file is read, so that a finished frame is not reported as a cut file.
        if (s_->frameEnded) return false;
        if (s_->inBuf.pos == s_->inBuf.size) {
            const qint64 n = file_.read(s_->in.data(), qint64(s_->in.size()));
            if (n < 0)
                throw BackupError(QStringLiteral("A mentés fájl nem olvasható: ") +
                                  file_.errorString());
            if (n == 0) throw BackupError(damagedFileMessage(QStringLiteral("a fájl csonka")));
            compressedRead_ += std::uint64_t(n);
            s_->inBuf = {s_->in.data(), std::size_t(n), 0};
        }
        ZSTD_outBuffer out{s_->out.data(), s_->out.size(), 0};
        const std::size_t r = ZSTD_decompressStream(s_->ctx, &out, &s_->inBuf);
        if (ZSTD_isError(r)) throw BackupError(damagedFileMessage(zstdText(r)));
        s_->outPos = 0;
        s_->outSize = out.pos;
        // Content from this same call is still handed out first; fill returns false only once it
        // is used up.
        if (r == 0) s_->frameEnded = true;
    }
    return true;
}

// A request may span several decoded pieces: for 10 bytes with 4 left, it copies 4, refills and
// copies the other 6.
void ZstdReader::read(char* out, std::size_t size) {
    while (size > 0) {
        if (!fill()) throw BackupError(damagedFileMessage(QStringLiteral("a tartalom csonka")));
        const std::size_t n = std::min(size, s_->outSize - s_->outPos);
        std::memcpy(out, s_->out.data() + s_->outPos, n);
        s_->outPos += n;
        out += n;
        size -= n;
    }
}

bool ZstdReader::readByte(char& out) {
    if (!fill()) return false;
    out = s_->out[s_->outPos++];
    return true;
}

bool ZstdReader::atCleanEnd() {
    // Content still waiting means the caller stopped too early. The call may decode further to
    // find that out, but consumes none of the content.
    if (fill()) return false;
    // Nothing may follow the frame: bytes after it are not ours.
    return s_->inBuf.pos == s_->inBuf.size && file_.atEnd();
}

}  // namespace polcaro::backup
