// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/import/PixelSink.h"

namespace pelmora::decoding {

// Gathers the pixels of one row, left to right, and hands them to the sink a chunk at a
// time: a row of any width costs a few kilobytes.
class ChunkedRow {
public:
    explicit ChunkedRow(PixelSink& sink) : sink_(sink) {}
    ChunkedRow(const ChunkedRow&) = delete;
    ChunkedRow& operator=(const ChunkedRow&) = delete;
    ~ChunkedRow() = default;

    void Start(int y, int x) {
        Flush();
        y_ = y;
        x_ = x;
    }
    void Add(const std::uint8_t* rgba) {
        std::memcpy(buffer_.data() + std::ptrdiff_t{4} * count_, rgba, 4);
        if (++count_ == kChunk) {
            Flush();
        }
    }
    void AddRepeated(const std::uint8_t* rgba, int n) {
        for (int i = 0; i < n; ++i) {
            Add(rgba);
        }
    }
    void Flush() {
        if (count_ > 0) {
            sink_.Put(y_, x_, 1, buffer_.data(), count_);
            x_ += count_;
            count_ = 0;
        }
    }

private:
    static constexpr int kChunk = 1024;
    static constexpr std::size_t kChunkBytes = std::size_t{4} * kChunk;
    PixelSink& sink_;
    std::array<std::uint8_t, kChunkBytes> buffer_{};
    int y_ = 0;
    int x_ = 0;
    int count_ = 0;
};

}  // namespace pelmora::decoding
