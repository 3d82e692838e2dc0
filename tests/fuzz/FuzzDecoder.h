// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ByteSource.h"
#include "core/Bytes.h"
#include "core/Result.h"
#include "core/import/Import.h"

// One fuzz step for a decoder: the first byte picks --fit, the rest is the file. Each input
// is decoded twice; both must give the same picture or the same refusal, so nothing is left
// over from one decode to the next and no uninitialised byte reaches the picture.
// The reader on a source, as the import calls it (bytes in memory go through the same one).
using Decoder = pelmora::Result<pelmora::ImageRows> (*)(const pelmora::ByteSource&,
                                                        const pelmora::ImportOptions&,
                                                        const std::string&);

inline int FuzzDecoder(const std::uint8_t* data, std::size_t size, Decoder decode) {
    if (size < 1) {
        return 0;
    }
    pelmora::ImportOptions options;
    options.fit = (data[0] & 1U) != 0;
    const pelmora::MemorySource bytes(
        std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const pelmora::Result<pelmora::ImageRows> first = decode(bytes, options, "fuzz");
    const pelmora::Result<pelmora::ImageRows> second = decode(bytes, options, "fuzz");
    if (first.ok() != second.ok()) {
        __builtin_trap();
    }
    if (first.ok() && first.value() != second.value()) {
        __builtin_trap();
    }
    if (!first.ok()) {
        // A refusal must say why and name the file.
        const std::string sentence = pelmora::Describe(first.failure());
        if (sentence != pelmora::Describe(second.failure()) ||
            sentence.find("\"fuzz\"") == std::string::npos ||
            sentence.size() <= std::string("Cannot read \"fuzz\": .").size()) {
            __builtin_trap();
        }
    }
    return 0;
}
