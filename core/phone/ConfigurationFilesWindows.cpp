// SPDX-License-Identifier: GPL-3.0-or-later
// Where gammu on Windows looks for its configuration, in its order, for the advice when it
// finds none: the user's application data, the XDG places, %HOME%, %HOMEDRIVE%%HOMEPATH%,
// and last "gammurc" in the current folder. And the name gammu opens a file by.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "core/FilePath.h"
#include "core/Translate.h"
#include "core/phone/PhoneBackend.h"

namespace pelmora::phone {
namespace {

// A variable of the environment as UTF-8, the program's text for paths.
std::optional<std::string> Environment(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return Utf8FromPath(std::filesystem::path(value));
}

// The name in the ANSI code page, if every letter of it is there.
std::optional<std::string> Ansi(const std::wstring& name) {
    if (name.empty()) {
        return std::string();
    }
    // A UTF-8 code page (Windows' "worldwide language support") holds every letter, and
    // takes neither the flag nor the lost-letter report.
    const bool utf8 = ::GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lost = FALSE;
    const int length = static_cast<int>(name.size());
    const int size = ::WideCharToMultiByte(CP_ACP, flags, name.c_str(), length, nullptr, 0, nullptr,
                                           utf8 ? nullptr : &lost);
    if (size <= 0 || lost) {
        return std::nullopt;
    }
    std::string ansi(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, flags, name.c_str(), length, ansi.data(), size, nullptr, nullptr);
    return ansi;
}

}  // namespace

std::vector<std::string> ConfigurationFiles() {
    std::vector<std::string> files;
    auto add = [&files](std::string file) {
        if (std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(std::move(file));
        }
    };
    wchar_t appData[MAX_PATH] = {};
    if (SUCCEEDED(
            ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) {
        add(Utf8FromPath(std::filesystem::path(appData)) + "\\gammurc");
    }
    const std::optional<std::string> xdg = Environment(L"XDG_CONFIG_HOME");
    const std::optional<std::string> home = Environment(L"HOME");
    if (xdg) {
        add(*xdg + "/gammu/config");
    } else if (home) {
        add(*home + "/.config/gammu/config");
    }
    if (home) {
        add(*home + "\\gammurc");
    }
    if (const std::optional<std::string> path = Environment(L"HOMEPATH")) {
        add(Environment(L"HOMEDRIVE").value_or("") + *path + "\\gammurc");
    }
    add("gammurc");
    return files;
}

// gammu opens files with fopen, whose names are in the ANSI code page; a name with letters
// outside it is given by its short (8.3) form, which is ASCII, where the volume has one.
Result<std::string> GammuFileName(const std::string& pathUtf8) {
    const std::wstring wide = PathFromUtf8(pathUtf8).wstring();
    if (std::optional<std::string> ansi = Ansi(wide)) {
        return *ansi;
    }
    std::wstring shortName(MAX_PATH, L'\0');
    const DWORD length =
        ::GetShortPathNameW(wide.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length > 0 && length < shortName.size()) {
        shortName.resize(length);
        if (std::optional<std::string> ansi = Ansi(shortName)) {
            return *ansi;
        }
    }
    return InvalidContent(pathUtf8,
                          Tr("gammu cannot open it: its name has letters outside the system's "
                             "code page and no short name; move it to a folder with a plain name"),
                          Failure::Step::Use);
}

}  // namespace pelmora::phone
