// SPDX-License-Identifier: GPL-3.0-or-later
// Builds without the system's JPEG library (PELMORA_WITH_JPEG=OFF) refuse JPEG by name.
#include "core/Translate.h"
#include "core/import/Decoders.h"

namespace pelmora::decoding {

bool HasJpegReader() {
    return false;
}

Result<ImageRows> ReadJpeg(const ByteSource& /*source*/, const ImportOptions& /*options*/,
                           const std::string& name) {
    return InvalidContent(name, Tr("this build reads no JPEG pictures"));
}

}  // namespace pelmora::decoding
