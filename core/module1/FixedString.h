// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace Module1 {

// A fixed-length byte string: zero bytes until first assigned, then every assignment
// is left-justified, padded on the right with spaces or cut to N.
template <std::size_t N>
class FixedString {
public:
    FixedString() { bytes_.fill('\0'); }

    FixedString& operator=(std::string_view value) {
        const std::size_t kept = std::min(value.size(), N);
        std::copy_n(value.begin(), kept, bytes_.begin());
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(kept), bytes_.end(), ' ');
        return *this;
    }

    [[nodiscard]] std::string_view view() const { return {bytes_.data(), N}; }
    [[nodiscard]] const std::array<char, N>& bytes() const { return bytes_; }
    [[nodiscard]] static constexpr std::size_t size() { return N; }

    // Back to the never-assigned state (for tests and a fresh conversion context).
    void reset() { bytes_.fill('\0'); }

private:
    std::array<char, N> bytes_{};
};

}  // namespace Module1
