// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The current folder of each drive, drives as the drive list names them. The process's
// current directory is the current folder of the drive that holds it, the current drive;
// changing folders never changes the current drive.
class CurrentFolders {
public:
    // The system's drives, listed when first needed.
    CurrentFolders() = default;
    // These drives, each named by its root.
    explicit CurrentFolders(QStringList drives);

    [[nodiscard]] const QStringList& drives();
    // The drive holding the process's current directory.
    [[nodiscard]] QString currentDrive();
    // The drive's current folder: the current directory on the current drive, elsewhere the
    // folder last made current there while it still exists, else the drive's root.
    [[nodiscard]] QString CurDir(const QString& drive);
    // Makes folder the current folder of its drive; on the current drive that is the
    // process's current directory, elsewhere the current directory stays as it was. False
    // when the current directory could not be changed.
    bool ChDir(const QString& folder);

private:
    std::optional<QStringList> drives_;
    QHash<QString, QString> folders_;  // drive root, as listed -> its current folder
};
