// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/Result.h"

// Bytes read a piece at a time from anywhere in a file or a buffer, so that a picture of
// any size is decoded without ever being held whole.
namespace pelmora {

class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;

    // Its length when it was opened; later growth is not read.
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // Up to count bytes from offset `from`; fewer only at the end. A failure names the file.
    [[nodiscard]] virtual Result<std::size_t> ReadAt(char* into, std::size_t count,
                                                     std::uint64_t from) const = 0;

protected:
    ByteSource(ByteSource&&) = default;
    ByteSource& operator=(ByteSource&&) = default;
};

// Bytes already in memory; the caller keeps them alive.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint64_t size() const override { return bytes_.size(); }
    [[nodiscard]] Result<std::size_t> ReadAt(char* into, std::size_t count,
                                             std::uint64_t from) const override {
        if (from >= bytes_.size()) {
            return std::size_t{0};
        }
        const std::size_t n = std::min<std::size_t>(count, bytes_.size() - from);
        std::memcpy(into, bytes_.data() + from, n);
        return n;
    }

private:
    std::string_view bytes_;
};

}  // namespace pelmora
