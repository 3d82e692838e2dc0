// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "core/Bytes.h"

namespace pelmora {

// The 544 template bytes from their stored form (decimal values separated by commas);
// nullopt unless the list holds exactly 544 values of 0 to 255. constexpr, so the build
// checks the built-in list and no run of the program parses it.
[[nodiscard]] constexpr std::optional<StoredFile> TemplateFromList(std::string_view list) {
    StoredFile bytes{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < list.size()) {
        unsigned value = 0;
        const std::size_t start = i;
        while (i < list.size() && list[i] >= '0' && list[i] <= '9' && i - start < 4) {
            value = value * 10 + static_cast<unsigned>(list[i] - '0');
            ++i;
        }
        if (i == start || value > 255 || count == bytes.size()) {
            return std::nullopt;
        }
        bytes[count++] = static_cast<char>(value);
        if (i < list.size()) {
            if (list[i] != ',' || i + 1 == list.size()) {
                return std::nullopt;  // anything but a comma between values, or a trailing one
            }
            ++i;
        }
    }
    if (count != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace pelmora
