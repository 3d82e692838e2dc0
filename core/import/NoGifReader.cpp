// SPDX-License-Identifier: GPL-3.0-or-later
// Builds without the system's GIF library (PELMORA_WITH_GIF=OFF) refuse GIF by name.
#include "core/Translate.h"
#include "core/import/Decoders.h"

namespace pelmora::decoding {

bool HasGifReader() {
    return false;
}

Result<ImageRows> ReadGif(const ByteSource& /*source*/, const ImportOptions& /*options*/,
                          const std::string& name) {
    return InvalidContent(name, Tr("this build reads no GIF pictures"));
}

}  // namespace pelmora::decoding
