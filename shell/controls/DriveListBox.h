// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// The drives: on Windows the drive letters, elsewhere the root and each mounted volume.
// Change fires when the user picks another drive; picking the one shown changes nothing.
class DriveListBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The chosen drive's root, as the list names it.
    [[nodiscard]] QString drive() const;
    // Chooses the drive that holds path, without firing Change.
    void showDriveOf(const QString& path);

signals:
    void Change();

private:
    QString shown_;  // the drive the lists show
};
