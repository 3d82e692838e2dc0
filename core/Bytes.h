// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/Layout.h"

// The format's fixed-size byte blocks, each its own type: a function that takes a picture and
// a text cannot be handed them the other way round, and no size needs checking at run time.
namespace pelmora {

template <std::size_t N>
using Bytes = std::array<char, N>;

using ImageRows = Bytes<kImageSize>;          // 28 rows of 9 bytes, first row at the top
using BitmapBlock = Bytes<kBitmapBlockSize>;  // a file's last 336 bytes: 28 stored BMP rows
using TextField = Bytes<kTextSize>;           // the message's text item, padded
using StoredFile = Bytes<kFileSize>;          // the whole stored-message file

template <std::size_t N>
[[nodiscard]] constexpr std::string_view View(const Bytes<N>& bytes) {
    return {bytes.data(), N};
}

// The first N bytes of a text that holds at least N; the caller has checked its size.
template <std::size_t N>
[[nodiscard]] constexpr Bytes<N> FirstBytes(std::string_view text) {
    Bytes<N> out{};
    for (std::size_t i = 0; i < N && i < text.size(); ++i) {
        out[i] = text[i];
    }
    return out;
}

}  // namespace pelmora
