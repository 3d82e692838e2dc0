// SPDX-License-Identifier: GPL-3.0-or-later
// Where gammu on Windows looks for its configuration, in its order, for the advice when it
// finds none: the user's application data, the XDG places, %HOME%, %HOMEDRIVE%%HOMEPATH%,
// and last "gammurc" in the current folder.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "core/phone/Phone.h"

namespace pelmora::phone {

std::vector<std::string> ConfigurationFiles() {
    std::vector<std::string> files;
    auto add = [&files](std::string file) {
        if (std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(std::move(file));
        }
    };
    char appData[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) {
        add(std::string(appData) + "\\gammurc");
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr) {
        add(std::string(xdg) + "/gammu/config");
    } else if (home != nullptr) {
        add(std::string(home) + "/.config/gammu/config");
    }
    if (home != nullptr) {
        add(std::string(home) + "\\gammurc");
    }
    if (const char* path = std::getenv("HOMEPATH"); path != nullptr) {
        const char* drive = std::getenv("HOMEDRIVE");
        add(std::string(drive != nullptr ? drive : "") + path + "\\gammurc");
    }
    add("gammurc");
    return files;
}

}  // namespace pelmora::phone
