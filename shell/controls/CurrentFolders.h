// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The current folder of each drive, drives as the drive list names them. The process's
// current directory is the current folder of the drive that holds it, the current drive;
// changing folders never changes the current drive.
class CurrentFolders {
public:
    // The system's drives, listed when first needed.
    CurrentFolders() = default;
    // These drives, each named by its root.
    explicit CurrentFolders(std::vector<std::string> drives);

    [[nodiscard]] const std::vector<std::string>& drives();
    // The drive holding the process's current directory.
    [[nodiscard]] std::string currentDrive();
    // The drive's current folder: the current directory on the current drive, elsewhere the
    // folder last made current there while it still exists, else the drive's root.
    [[nodiscard]] std::string CurDir(const std::string& drive);
    // Makes folder the current folder of its drive; on the current drive that is the
    // process's current directory, elsewhere the current directory stays as it was. False
    // when the current directory could not be changed.
    bool ChDir(const std::string& folder);

private:
    std::optional<std::vector<std::string>> drives_;
    std::map<std::string, std::string> folders_;  // drive root, as listed -> its current folder
};
