// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/DriveListBox.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>

// Shows drive roots in a combo box and emits Change when the user's pick differs from shown_, the
// drive last picked or set by showDriveOf. The comparison is needed because activated also fires
// when the same entry is picked again.
DriveListBox::DriveListBox(const QStringList& drives, QWidget* parent) : QComboBox(parent) {
    addItems(drives);
    connect(this, &QComboBox::activated, this, [this] {
        if (currentText() != shown_) {
            shown_ = currentText();
            emit Change();
        }
    });
}

QStringList DriveListBox::SystemDrives() {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives()) {
        roots << QDir::toNativeSeparators(drive.absoluteFilePath());
    }
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            roots << QDir::toNativeSeparators(volume.rootPath());
        }
    }
    // Both sources can report the same root, the system's "/" for one.
    roots.removeDuplicates();
    roots.sort(Qt::CaseInsensitive);
    return roots;
}

QString DriveListBox::DriveHolding(const QStringList& drives, const QString& path) {
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    QString best;
    for (const QString& root : drives) {
        // The match must end at a folder boundary: "/mnt/a" holds "/mnt/a" and "/mnt/a/x" but not
        // "/mnt/ab". The size test also keeps at() from reading past the end.
        const bool holds = native.startsWith(root, Qt::CaseInsensitive) &&
                           (root.endsWith(QDir::separator()) || native.size() == root.size() ||
                            native.at(root.size()) == QDir::separator());
        // Roots can nest: "/" and "/mnt/a" both hold "/mnt/a/x", and the longer wins in whatever
        // order they are listed.
        if (holds && root.size() > best.size()) {
            best = root;
        }
    }
    return best;
}

QString DriveListBox::drive() const {
    return currentText();
}

void DriveListBox::showDriveOf(const QString& path) {
    QStringList drives;
    for (int i = 0; i < count(); ++i) {
        drives << itemText(i);
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(findText(DriveHolding(drives, path), Qt::MatchExactly));
    // The user's next pick is compared with this drive.
    shown_ = currentText();
}
