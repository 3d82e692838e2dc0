// SPDX-License-Identifier: GPL-3.0-or-later
// Builds without the system's PNG library (PELMORA_WITH_PNG=OFF) refuse to write PNG.
#include "core/Translate.h"
#include "core/import/PngWriter.h"

namespace pelmora {

bool CanWritePng() {
    return false;
}

Result<std::string> EncodePng(const std::string& /*rgb*/, std::uint32_t /*width*/,
                              std::uint32_t /*height*/, const std::string& name) {
    return InvalidContent(name, Tr("this build writes no PNG pictures"), Failure::Step::Write);
}

}  // namespace pelmora
