// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/FileListBox.h"

#include <QDir>
#include <QKeyEvent>

// Refills the list from the disk whenever the folder or the pattern is set, and turns the list's
// mouse and key handling into Click and DblClick.
FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void FileListBox::setPath(const QString& path) {
    path_ = path;
    fill();
}

void FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern.isEmpty() ? QStringLiteral("*") : pattern;
    fill();
}

QString FileListBox::fileName() const {
    const QListWidgetItem* item = currentItem();
    // The current item may be unselected, so being current is not enough.
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    // Arrow keys, Home, End and typed letters choose a file as a click does.
    const QListWidgetItem* before = currentItem();
    const bool wasSelected = before != nullptr && before->isSelected();
    QListWidget::keyPressEvent(event);
    const QListWidgetItem* after = currentItem();
    // Compared with the state before the key: Click fires if the choice moved or the current item
    // became selected. Down on the last file, already selected, fires nothing.
    if (after != nullptr && after->isSelected() && (after != before || !wasSelected)) {
        emit Click();
    }
}

void FileListBox::fill() {
    clear();
    // QDir would take an empty path for the current directory and list its files.
    if (path_.isEmpty()) {
        return;
    }
    const QStringList patterns = pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    addItems(QDir(path_).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
}
