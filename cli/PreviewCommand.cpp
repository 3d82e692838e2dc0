// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Picture.h"
#include "cli/PreviewText.h"
#include "core/PictureRows.h"

namespace cli {

int RunPreview(const Arguments& a) {
    const Picture picture = ReadPicture(a.inputs.front(), PictureOptionsOf(a));
    if (!picture.error.empty()) {
        std::fprintf(stderr, "pelmora-cli: %s\n", picture.error.c_str());
        return 1;
    }
    for (const std::string& row : PreviewRows(picture.image)) {
        std::puts(row.c_str());
    }
    return 0;
}

}  // namespace cli
