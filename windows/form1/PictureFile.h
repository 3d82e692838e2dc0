// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/Result.h"

// A file dropped on the phone or chosen with Ctrl+I: any picture, imported as the phone will
// show it, or a stored message, read back through the checked reader. Reads and checks
// everything before the window changes anything.
namespace form1file {

struct Opened {
    std::string image;  // 252 bytes, first row at the top, a set bit dark
    bool isMessage = false;
    std::string textField;        // a message's 121-byte ISO-8859-1 text item, as stored
    bool unicode = false;         // the message carries the Unicode text item instead
    std::u16string unicodeField;  // that item's text and signature, as stored
    std::string text;             // its text without the signature, UTF-8
};

[[nodiscard]] pelmora::Result<Opened> OpenPictureOrMessage(const std::string& pathUtf8);

// The typed text of a text item: without the padding and the " /domain" signature.
[[nodiscard]] std::string TextWithoutSignature(std::string_view field);

}  // namespace form1file
