// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/FileListBoxQt.h"

#include <QDir>
#include <QKeyEvent>

#include "shell/controls/FileListBox.h"
#include "shell/qt/QtWidget.h"

// Lists the files of one folder that match a pattern, and lets a FileListBox control drive that
// list. A new path or pattern is stored and then fill() rebuilds the rows from disk, so the
// selection is lost each time. Mouse clicks and key presses both end in the widget's Click signal,
// which the control passes to its own Click callback if one is set. The control's text crosses as
// UTF-8 std::string, and its accessors tolerate a missing widget.
FileListBoxQt::FileListBoxQt(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void FileListBoxQt::setPath(const QString& path) {
    path_ = path;
    fill();
}

void FileListBoxQt::setPattern(const QString& pattern) {
    pattern_ = pattern.isEmpty() ? QStringLiteral("*") : pattern;
    fill();
}

// A list can have a current row that is not selected, so both are checked before its name is
// given.
QString FileListBoxQt::fileName() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

void FileListBoxQt::keyPressEvent(QKeyEvent* event) {
    // Arrow keys, Home, End and typed letters choose a file as a click does.
    const QListWidgetItem* before = currentItem();
    // Noted before the base class handles the key, which may change the selection.
    const bool wasSelected = before != nullptr && before->isSelected();
    QListWidget::keyPressEvent(event);
    const QListWidgetItem* after = currentItem();
    // Down on the last row leaves the same item selected and stays silent; a key that selects an
    // item that was merely current does count.
    if (after != nullptr && after->isSelected() && (after != before || !wasSelected)) {
        emit Click();
    }
}

void FileListBoxQt::fill() {
    clear();
    if (path_.isEmpty()) {
        return;
    }
    // "*.bmp;;*.gif" gives two patterns, as the empty part is dropped.
    const QStringList patterns = pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    addItems(QDir(path_).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// Each callback is tested when its signal arrives, so it may be assigned after construction or
// left unset.
FileListBox::FileListBox(Control& parent)
    : Control(qtwidget::Handle(new FileListBoxQt(qtwidget::Of(parent)))) {
    FileListBoxQt* list = qtwidget::Of(*this);
    QObject::connect(list, &FileListBoxQt::Click, qtwidget::Receiver(*this), [this] {
        if (Click) {
            Click();
        }
    });
    QObject::connect(list, &FileListBoxQt::DblClick, qtwidget::Receiver(*this), [this] {
        if (DblClick) {
            DblClick();
        }
    });
}

std::string FileListBox::Path() const {
    const FileListBoxQt* list = qtwidget::Of(*this);
    return list != nullptr ? list->path().toStdString() : std::string();
}

void FileListBox::SetPath(const std::string& path) {
    if (FileListBoxQt* list = qtwidget::Of(*this)) {
        list->setPath(QString::fromStdString(path));
    }
}

std::string FileListBox::Pattern() const {
    const FileListBoxQt* list = qtwidget::Of(*this);
    return list != nullptr ? list->pattern().toStdString() : std::string();
}

void FileListBox::SetPattern(const std::string& pattern) {
    if (FileListBoxQt* list = qtwidget::Of(*this)) {
        list->setPattern(QString::fromStdString(pattern));
    }
}

std::string FileListBox::FileName() const {
    const FileListBoxQt* list = qtwidget::Of(*this);
    return list != nullptr ? list->fileName().toStdString() : std::string();
}
