// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/DriveListBox.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives()) {
        roots << QDir::toNativeSeparators(drive.absoluteFilePath());
    }
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            roots << QDir::toNativeSeparators(volume.rootPath());
        }
    }
    roots.removeDuplicates();
    roots.sort(Qt::CaseInsensitive);
    addItems(roots);
    connect(this, &QComboBox::activated, this, [this] {
        if (currentText() != shown_) {
            shown_ = currentText();
            emit Change();
        }
    });
}

QString DriveListBox::drive() const {
    return currentText();
}

void DriveListBox::showDriveOf(const QString& path) {
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        const bool holds = native.startsWith(root, Qt::CaseInsensitive) &&
                           (root.endsWith(QDir::separator()) || native.size() == root.size() ||
                            native.at(root.size()) == QDir::separator());
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(best);
    shown_ = currentText();
}
