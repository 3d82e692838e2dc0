// SPDX-License-Identifier: GPL-3.0-or-later
// A build without ICU: the same calls, which say so.
#include "core/Translate.h"
#include "core/Transliteration.h"

namespace pelmora {

Result<std::string> TransliterateUtf8(std::string_view /*utf8*/, std::string_view /*rule*/) {
    Failure f =
        InvalidContent({}, Tr("this build of Pelmora has no transliteration (built without ICU)"),
                       Failure::Step::Use);
    f.kind = Failure::Kind::System;
    return f;
}

std::string CharacterName(char32_t /*c*/) {
    return {};
}

}  // namespace pelmora
