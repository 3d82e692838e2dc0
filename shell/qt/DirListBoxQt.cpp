// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/DirListBoxQt.h"

#include <QDir>
#include <QFileIconProvider>

#include "shell/controls/DirListBox.h"
#include "shell/qt/QtWidget.h"

namespace {

// Shows one open folder as an indented list and rebuilds the whole list whenever that folder
// changes. Each row keeps its full path under this role, as its text holds only the indent and a
// name. A double-click and SetPath both end in setPath, which normalises the path, stores it,
// refills the list and then emits Change, so a handler already sees the new path and rows.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

DirListBoxQt::DirListBoxQt(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(item->data(kPathRole).toString()); });
}

void DirListBoxQt::setPath(const QString& path) {
    const QString native = QDir::toNativeSeparators(QDir(path).absolutePath());
    // Compared after normalising, so another spelling of the open folder neither refills the list
    // nor emits Change.
    if (native == path_) {
        return;
    }
    path_ = native;
    fill();
    emit Change();
}

void DirListBoxQt::fill() {
    clear();
    static const QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder);

    // The chain from the root down to the open folder, each one step further in.
    QStringList chain;
    QDir walk(path_);
    do {
        chain.prepend(QDir::toNativeSeparators(walk.absolutePath()));
    } while (walk.cdUp());
    // Two spaces for each level: /home/docs gives / at 0, home at 2 and docs at 4 spaces, and the
    // subfolders of docs follow at 6.
    int depth = 0;
    for (const QString& folder : chain) {
        // A root has no dirName, so its full path is shown instead.
        const QString name = QDir(folder).dirName();
        auto* item =
            new QListWidgetItem(folderIcon, QString(qsizetype{depth} * 2, QLatin1Char(' ')) +
                                                (name.isEmpty() ? folder : name));
        item->setData(kPathRole, folder);
        addItem(item);
        ++depth;
    }
    // Must come before the subfolders are added, while the last row is still the open folder.
    setCurrentRow(count() - 1);

    const QDir open(path_);
    for (const QString& name :
         open.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item =
            new QListWidgetItem(folderIcon, QString(qsizetype{depth} * 2, QLatin1Char(' ')) + name);
        item->setData(kPathRole, QDir::toNativeSeparators(open.absoluteFilePath(name)));
        addItem(item);
    }
}

DirListBox::DirListBox(Control& parent)
    : Control(qtwidget::Handle(new DirListBoxQt(qtwidget::Of(parent)))) {
    DirListBoxQt* list = qtwidget::Of(*this);
    QObject::connect(list, &DirListBoxQt::Change, qtwidget::Receiver(*this), [this] {
        if (Change) {
            Change();
        }
    });
}

std::string DirListBox::Path() const {
    const DirListBoxQt* list = qtwidget::Of(*this);
    return list != nullptr ? list->path().toStdString() : std::string();
}

void DirListBox::SetPath(const std::string& path) {
    if (DirListBoxQt* list = qtwidget::Of(*this)) {
        list->setPath(QString::fromStdString(path));
    }
}
