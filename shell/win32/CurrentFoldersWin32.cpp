// SPDX-License-Identifier: GPL-3.0-or-later
// PLACEHOLDER until the drives' folders land.
#include "shell/controls/CurrentFolders.h"
#include "shell/controls/DriveListBox.h"

CurrentFolders::CurrentFolders(std::vector<std::string> drives) : drives_(std::move(drives)) {}
const std::vector<std::string>& CurrentFolders::drives() {
    if (!drives_)
        drives_ = DriveListBox::SystemDrives();
    return *drives_;
}
std::string CurrentFolders::currentDrive() {
    return "C:\\";
}
std::string CurrentFolders::CurDir(const std::string& drive) {
    return drive;
}
bool CurrentFolders::ChDir(const std::string&) {
    return true;
}
