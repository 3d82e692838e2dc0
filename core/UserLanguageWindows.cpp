// SPDX-License-Identifier: GPL-3.0-or-later
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "core/UserLanguage.h"

namespace pelmora {

std::string UserLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) {
        return {};
    }
    // "ru-RU" as gettext spells it, "ru_RU"; the names are ASCII.
    std::string locale;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        locale += *c == L'-' ? '_' : static_cast<char>(*c & 0x7F);
    }
    return locale;
}

}  // namespace pelmora
