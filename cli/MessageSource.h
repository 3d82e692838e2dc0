// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "cli/Picture.h"
#include "core/Bytes.h"
#include "core/MessageFields.h"
#include "core/Result.h"

namespace cli {

// What a message to store, send or export is made of: a picture with its text, or a
// stored-message file as it is; the chosen fields apply to either.
struct MessageSource {
    std::string input;
    bool storedFile = false;  // input is a .smi file
    PictureOptions picture;
    std::optional<std::string> text;
    std::optional<std::string> textFile;
    pelmora::MessageFields fields;
};

// The 544 bytes to send: a .smi file read through the same checks as show (a file whose
// layout does not hold is refused with every difference), or the picture converted with its
// text; then the chosen fields.
[[nodiscard]] pelmora::Result<pelmora::StoredFile> BuildMessage(const MessageSource& source);

}  // namespace cli
