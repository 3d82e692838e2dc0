// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utrans.h>

#include <string>

// The ICU calls the transliteration and the character names make, found the way the system
// has ICU: opened at run time on Linux, linked in on Windows. Only the core includes this.
namespace pelmora {

struct IcuCalls {
    decltype(&u_strFromUTF8) fromUtf8 = nullptr;
    decltype(&u_strToUTF8) toUtf8 = nullptr;
    decltype(&u_charName) charName = nullptr;
    decltype(&u_errorName) errorName = nullptr;
    decltype(&utrans_openU) open = nullptr;
    decltype(&utrans_transUChars) transform = nullptr;
    decltype(&utrans_close) close = nullptr;
    std::string problem;  // why it is not there, when it is not

    [[nodiscard]] bool common() const { return fromUtf8 && toUtf8 && charName && errorName; }
    [[nodiscard]] bool transforms() const { return common() && open && transform && close; }
};

// Found once, on the first call.
const IcuCalls& Icu();

}  // namespace pelmora
