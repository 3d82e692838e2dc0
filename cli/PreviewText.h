// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/PictureRows.h"

namespace cli {

// The picture as the phone shows it: 28 rows of 72 characters, '#' dark and '.' clear.
[[nodiscard]] inline std::vector<std::string> PreviewRows(std::string_view image) {
    std::vector<std::string> rows(pelmora::kPictureHeight,
                                  std::string(pelmora::kPictureWidth, '.'));
    (void)pelmora::WalkPhonePicture(image, [&rows](int x, int y, bool dark) {
        rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = dark ? '#' : '.';
    });
    return rows;
}

}  // namespace cli
