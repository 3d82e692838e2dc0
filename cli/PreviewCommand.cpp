// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Input.h"
#include "cli/Picture.h"
#include "cli/PreviewText.h"
#include "core/PictureRows.h"

namespace cli {

int RunPreview(const Arguments& a) {
    const Picture picture = ReadPicture(a.inputs.front(), PictureOptionsOf(a));
    if (!picture) {
        std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(picture.failure()).c_str());
        return 1;
    }
    for (const std::string& row : PreviewRows(pelmora::View(picture.value()))) {
        std::puts(row.c_str());
    }
    return 0;
}

}  // namespace cli
