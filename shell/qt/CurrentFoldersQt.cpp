// SPDX-License-Identifier: GPL-3.0-or-later
// CurrentFolders on Qt: folders through QDir, in the system's separators.
#include <QDir>

#include "shell/controls/CurrentFolders.h"
#include "shell/controls/DriveListBox.h"

namespace {

// Gives each drive a current folder of its own. The process's working folder serves the drive it
// lies on, and folders_ remembers one for each other drive visited. With drives / and /mnt/a and
// the process in /home, ChDir("/mnt/a/b") only stores the folder, and CurDir("/mnt/a") then
// returns it.
std::string Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

}  // namespace

CurrentFolders::CurrentFolders(std::vector<std::string> drives) : drives_(std::move(drives)) {}

const std::vector<std::string>& CurrentFolders::drives() {
    if (!drives_) {
        drives_ = DriveListBox::SystemDrives();
    }
    return *drives_;
}

std::string CurrentFolders::currentDrive() {
    return DriveListBox::DriveHolding(drives(), QDir::currentPath().toStdString());
}

std::string CurrentFolders::CurDir(const std::string& drive) {
    if (drive == currentDrive()) {
        return Native(QDir::currentPath());
    }
    const auto kept = folders_.find(drive);
    const std::string folder = kept != folders_.end() ? kept->second : std::string();
    // The stored folder may have been removed since, so its existence is checked at each call; the
    // drive itself stands in for it.
    return !folder.empty() && QDir(QString::fromStdString(folder)).exists() ? folder : drive;
}

bool CurrentFolders::ChDir(const std::string& folder) {
    const QString native =
        QDir::toNativeSeparators(QDir(QString::fromStdString(folder)).absolutePath());
    const std::string drive = DriveListBox::DriveHolding(drives(), native.toStdString());
    if (drive == currentDrive()) {
        return QDir::setCurrent(native);
    }
    folders_[drive] = native.toStdString();
    return true;
}
