// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "cli/MessageText.h"
#include "cli/Picture.h"
#include "core/Bytes.h"
#include "core/MessageFields.h"
#include "core/Result.h"

namespace cli {

// What a message to store, send or export is made of: a picture with its text, or a
// stored-message file as it is; the chosen fields apply to either.
struct MessageSource {
    std::string input;
    PictureOptions picture;
    std::optional<std::string> text;
    std::optional<std::string> textFile;
    TextChoice textChoice;
    pelmora::MessageFields fields;
    const char* pictureOption = nullptr;  // the first option given that only a picture takes
};

// The 544 bytes to send, or why not and whether that is a usage error.
struct BuiltMessage {
    pelmora::Result<pelmora::StoredFile> file;
    bool usage = false;  // exit 2: the options do not fit the input
};

// A stored message (by its name or its first bytes) read through the same checks as show (a
// file whose layout does not hold is refused with every difference), or the picture
// converted with its text; then the chosen fields.
[[nodiscard]] BuiltMessage BuildMessage(const MessageSource& source);

// The stored message of an input that holds one, checked, with the fields applied; refused
// when a picture's option was given for it.
[[nodiscard]] BuiltMessage StoredMessageOf(const std::string& input, const std::string& bytes,
                                           const pelmora::MessageFields& fields,
                                           const char* pictureOption);

}  // namespace cli
