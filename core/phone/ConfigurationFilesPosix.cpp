// SPDX-License-Identifier: GPL-3.0-or-later
// Where gammu looks for its configuration, for the advice when it finds none, and the name it
// opens a file by.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/phone/PhoneBackend.h"

namespace pelmora::phone {

std::vector<std::string> ConfigurationFiles() {
    std::vector<std::string> files;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr) {
        files.push_back(std::string(xdg) + "/gammu/config");
    } else if (home != nullptr) {
        files.push_back(std::string(home) + "/.config/gammu/config");
    }
    if (home != nullptr) {
        files.push_back(std::string(home) + "/.gammurc");
    }
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        const std::string own = std::string(user->pw_dir) + "/.gammurc";
        if (home == nullptr || own != std::string(home) + "/.gammurc") {
            files.push_back(own);
        }
    }
    files.emplace_back("/etc/gammurc");
    return files;
}

Result<std::string> GammuFileName(const std::string& pathUtf8) {
    return pathUtf8;  // gammu takes the bytes of a name as they are
}

}  // namespace pelmora::phone
