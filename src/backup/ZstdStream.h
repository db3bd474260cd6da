#pragma once
// zstd's streaming API over a file: the writer compresses what it is given into one frame with
// a content checksum; the reader hands back the frame's content in pieces of the size asked for
// and fails (BackupError) when the file ends before the frame does or the checksum is wrong.
// Neither holds more than its buffers in memory.

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <memory>

namespace polcaro::backup {

class ZstdWriter {
public:
    // Writes to `file` (open for writing) from its current position.
    ZstdWriter(QFile& file, int level, int workers);
    ~ZstdWriter();
    void write(const char* data, std::size_t size);
    void write(const QByteArray& data) { write(data.constData(), std::size_t(data.size())); }
    // Ends the frame and flushes it to the file.
    void finish();
    std::uint64_t bytesIn() const { return bytesIn_; }

private:
    void pump(const char* data, std::size_t size, bool end);

    struct State;
    std::unique_ptr<State> s_;
    QFile& file_;
    std::uint64_t bytesIn_ = 0;
};

class ZstdReader {
public:
    // Reads from `file` (open for reading) from its current position.
    explicit ZstdReader(QFile& file);
    ~ZstdReader();
    // Exactly `size` bytes of content into `out`; throws BackupError when the content ends
    // before.
    void read(char* out, std::size_t size);
    // One byte; false when the frame has ended cleanly exactly here.
    bool readByte(char& out);
    // True when the frame has ended, its checksum verified, and the file holds nothing after.
    bool atCleanEnd();
    std::uint64_t compressedRead() const { return compressedRead_; }

private:
    // Makes content available; false when the frame ended.
    bool fill();

    struct State;
    std::unique_ptr<State> s_;
    QFile& file_;
    std::uint64_t compressedRead_ = 0;
};

}  // namespace polcaro::backup
