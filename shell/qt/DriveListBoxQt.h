// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QStringList>

// The drives: on Windows the drive letters, elsewhere the root and each mounted volume.
// Change fires when the user picks another drive; picking the one shown changes nothing.
class DriveListBoxQt : public QComboBox {
    Q_OBJECT

public:
    // drives: each drive's root, as the list names it.
    explicit DriveListBoxQt(const QStringList& drives, QWidget* parent = nullptr);

    // The system's drives, sorted, as the list names them.
    [[nodiscard]] static QStringList SystemDrives();
    // The drive of drives that holds path (the longest root it lies under), or an empty text.
    [[nodiscard]] static QString DriveHolding(const QStringList& drives, const QString& path);

    // The chosen drive's root, as the list names it.
    [[nodiscard]] QString drive() const;
    // Chooses the drive that holds path, without firing Change.
    void showDriveOf(const QString& path);

signals:
    void Change();

private:
    QString shown_;  // the drive the lists show
};
