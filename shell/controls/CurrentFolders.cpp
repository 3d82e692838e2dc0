// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/CurrentFolders.h"

#include <QDir>

#include "shell/controls/DriveListBox.h"

// Splits the record in two: the current drive's folder is read from the process's directory at
// each call, the other drives' folders from a map. DriveHolding decides which drive a path belongs
// to.
CurrentFolders::CurrentFolders(QStringList drives) : drives_(std::move(drives)) {}

const QStringList& CurrentFolders::drives() {
    if (!drives_) {
        drives_ = DriveListBox::SystemDrives();
    }
    return *drives_;
}

QString CurrentFolders::currentDrive() {
    return DriveListBox::DriveHolding(drives(), QDir::currentPath());
}

QString CurrentFolders::CurDir(const QString& drive) {
    if (drive == currentDrive()) {
        return QDir::toNativeSeparators(QDir::currentPath());
    }
    const QString folder = folders_.value(drive);
    // The empty test comes first because QDir of an empty text is the current directory, which
    // would pass as existing.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : drive;
}

bool CurrentFolders::ChDir(const QString& folder) {
    const QString native = QDir::toNativeSeparators(QDir(folder).absolutePath());
    const QString drive = DriveListBox::DriveHolding(drives(), native);
    if (drive == currentDrive()) {
        return QDir::setCurrent(native);
    }
    // Stored without a look at the disk; CurDir checks that it exists when asked.
    folders_.insert(drive, native);
    return true;
}
