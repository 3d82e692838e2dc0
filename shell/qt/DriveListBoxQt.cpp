// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/DriveListBoxQt.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>

#include "shell/controls/DriveListBox.h"
#include "shell/qt/QtWidget.h"

// Lists the drives' roots and reports a change of drive only when the user picks another one.
// shown_ holds the last drive picked or set; Qt's activated signal also comes when the current
// entry is picked again, and comparing with shown_ filters that out. The static methods find the
// roots and the drive a path lies on without needing a list box, and the DriveListBox methods
// convert strings and forward to the Qt class.
DriveListBoxQt::DriveListBoxQt(const QStringList& drives, QWidget* parent) : QComboBox(parent) {
    addItems(drives);
    connect(this, &QComboBox::activated, this, [this] {
        if (currentText() != shown_) {
            shown_ = currentText();
            emit Change();
        }
    });
}

QStringList DriveListBoxQt::SystemDrives() {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives()) {
        roots << QDir::toNativeSeparators(drive.absoluteFilePath());
    }
    // QDir::drives gives only the root folder on Unix, so mounted volumes are added; a root found
    // both ways is left once by removeDuplicates.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            roots << QDir::toNativeSeparators(volume.rootPath());
        }
    }
    roots.removeDuplicates();
    roots.sort(Qt::CaseInsensitive);
    return roots;
}

QString DriveListBoxQt::DriveHolding(const QStringList& drives, const QString& path) {
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    QString best;
    for (const QString& root : drives) {
        // The prefix must end at a folder boundary, or /mnt/a would claim /mnt/ab. The size test
        // comes before at(), which needs an index inside the path.
        const bool holds = native.startsWith(root, Qt::CaseInsensitive) &&
                           (root.endsWith(QDir::separator()) || native.size() == root.size() ||
                            native.at(root.size()) == QDir::separator());
        // The longest root wins: /mnt/usb/x lies under both / and /mnt/usb, and the second is
        // taken. If no root holds the path, the result is empty.
        if (holds && root.size() > best.size()) {
            best = root;
        }
    }
    return best;
}

QString DriveListBoxQt::drive() const {
    return currentText();
}

void DriveListBoxQt::showDriveOf(const QString& path) {
    QStringList drives;
    for (int i = 0; i < count(); ++i) {
        drives << itemText(i);
    }
    const QSignalBlocker blocker(this);
    // No match gives -1, which leaves no drive selected and drive() empty.
    setCurrentIndex(findText(DriveHolding(drives, path), Qt::MatchExactly));
    // Without this the next pick would be compared with a drive no longer shown.
    shown_ = currentText();
}

namespace {

QStringList ToQt(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << QString::fromStdString(text);
    }
    return list;
}

}  // namespace

DriveListBox::DriveListBox(Control& parent, const std::vector<std::string>& drives)
    : Control(qtwidget::Handle(new DriveListBoxQt(ToQt(drives), qtwidget::Of(parent)))) {
    DriveListBoxQt* list = qtwidget::Of(*this);
    QObject::connect(list, &DriveListBoxQt::Change, qtwidget::Receiver(*this), [this] {
        if (Change) {
            Change();
        }
    });
}

std::vector<std::string> DriveListBox::SystemDrives() {
    std::vector<std::string> drives;
    for (const QString& drive : DriveListBoxQt::SystemDrives()) {
        drives.push_back(drive.toStdString());
    }
    return drives;
}

std::string DriveListBox::DriveHolding(const std::vector<std::string>& drives,
                                       const std::string& path) {
    return DriveListBoxQt::DriveHolding(ToQt(drives), QString::fromStdString(path)).toStdString();
}

std::string DriveListBox::Drive() const {
    const DriveListBoxQt* list = qtwidget::Of(*this);
    return list != nullptr ? list->drive().toStdString() : std::string();
}

void DriveListBox::ShowDriveOf(const std::string& path) {
    if (DriveListBoxQt* list = qtwidget::Of(*this)) {
        list->showDriveOf(QString::fromStdString(path));
    }
}
