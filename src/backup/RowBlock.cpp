#include "backup/RowBlock.h"

#include "backup/BackupFormat.h"

namespace polcaro::backup {

namespace {

// A block is written once it holds this many rows or bytes: large enough for the columns to
// compress well, small enough to keep memory flat (a row with a large photo makes a block of
// its own).
constexpr std::size_t kBlockRows = 8192;
constexpr std::size_t kBlockBytes = std::size_t(2) << 20;

QString damaged() {
    return damagedFileMessage(QStringLiteral("hibás sorblokk"));
}

}  // namespace

RowBlockBuilder::RowBlockBuilder(std::size_t columns) : columns_(columns) {}

void RowBlockBuilder::add(const QByteArray& row) {
    const char* data = row.constData();
    const auto size = std::size_t(row.size());
    std::size_t pos = 0;
    for (QByteArray& column : columns_) {
        const std::size_t end = encodedValueEnd(data, size, pos);
        column.append(data + pos, qsizetype(end - pos));
        pos = end;
    }
    ++rows_;
    bytes_ += size;
}

bool RowBlockBuilder::full() const {
    return rows_ >= kBlockRows || bytes_ >= kBlockBytes;
}

std::size_t RowBlockBuilder::payloadSize() const {
    QByteArray varint;
    appendVarint(varint, rows_);
    std::size_t size = std::size_t(varint.size());
    for (const QByteArray& column : columns_) {
        varint.resize(0);
        appendVarint(varint, std::uint64_t(column.size()));
        size += std::size_t(varint.size()) + std::size_t(column.size());
    }
    return size;
}

void RowBlockBuilder::take(const std::function<void(const char*, std::size_t)>& write) {
    QByteArray varint;
    appendVarint(varint, rows_);
    write(varint.constData(), std::size_t(varint.size()));
    for (QByteArray& column : columns_) {
        varint.resize(0);
        appendVarint(varint, std::uint64_t(column.size()));
        write(varint.constData(), std::size_t(varint.size()));
        write(column.constData(), std::size_t(column.size()));
        column.resize(0);  // the memory stays for the next block
    }
    rows_ = 0;
    bytes_ = 0;
}

void forEachBlockRow(const QByteArray& block, std::size_t columns,
                     const std::function<void(QByteArray&)>& row) {
    const char* data = block.constData();
    const auto size = std::size_t(block.size());
    std::size_t pos = 0;
    const std::uint64_t rows = readVarint(data, size, pos);
    // Where each column's values begin and end.
    std::vector<std::size_t> at(columns);
    std::vector<std::size_t> end(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        const std::uint64_t length = readVarint(data, size, pos);
        if (length > size - pos) throw BackupError(damaged());
        at[c] = pos;
        end[c] = pos + std::size_t(length);
        pos = end[c];
    }
    if (pos != size || (rows == 0 && columns > 0)) throw BackupError(damaged());
    QByteArray payload;
    for (std::uint64_t r = 0; r < rows; ++r) {
        // Reused unless the caller took the row away.
        payload.resize(0);
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t next = encodedValueEnd(data, end[c], at[c]);
            payload.append(data + at[c], qsizetype(next - at[c]));
            at[c] = next;
        }
        row(payload);
    }
    for (std::size_t c = 0; c < columns; ++c)
        if (at[c] != end[c]) throw BackupError(damaged());
}

}  // namespace polcaro::backup
