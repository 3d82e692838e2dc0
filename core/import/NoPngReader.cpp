// SPDX-License-Identifier: GPL-3.0-or-later
// Builds without the system's PNG library (PELMORA_WITH_PNG=OFF) refuse PNG by name.
#include "core/Translate.h"
#include "core/import/Decoders.h"

namespace pelmora::decoding {

bool HasPngReader() {
    return false;
}

Result<ImageRows> ReadPng(const ByteSource& /*source*/, const ImportOptions& /*options*/,
                          const std::string& name) {
    return InvalidContent(name, Tr("this build reads no PNG pictures"));
}

}  // namespace pelmora::decoding
