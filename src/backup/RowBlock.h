#pragma once
// Rows travel in blocks, column by column: a block holds up to a few thousand rows of one
// table, first every row's value of the first column, then of the second, and so on. Values
// of one column lie side by side (titles beside titles, dates beside dates), which the
// compressor packs much tighter than whole rows one after the other, and the block needs no
// framing per row. Each value keeps its own encoding (kind byte and data), so a row read back
// from a block is byte for byte the row payload the digest was made of.
//
//   block := rows varint | for each column: byte length varint | the column's values

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <vector>

namespace polcaro::backup {

class RowBlockBuilder {
public:
    explicit RowBlockBuilder(std::size_t columns);

    // Adds one row payload (one encoded value per column).
    void add(const QByteArray& row);
    // Whether the block should be written now.
    bool full() const;
    bool empty() const { return rows_ == 0; }
    // The size of the block's payload.
    std::size_t payloadSize() const;
    // Hands the block's payload to `write` in pieces (the column buffers themselves, copied
    // nowhere else); the builder is empty afterwards and keeps its memory for the next block.
    void take(const std::function<void(const char* data, std::size_t size)>& write);

private:
    std::vector<QByteArray> columns_;
    std::size_t rows_ = 0;
    std::size_t bytes_ = 0;
};

// Calls `row` with each row payload of `block`, in order; the payload may be moved from.
// Throws BackupError (damaged file) when the block does not hold `columns` columns of whole
// values.
void forEachBlockRow(const QByteArray& block, std::size_t columns,
                     const std::function<void(QByteArray&)>& row);

}  // namespace polcaro::backup
