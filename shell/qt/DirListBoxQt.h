// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

// A folder list: the open folder's ancestors from its drive's root down, the open folder,
// then its subfolders. A double-click opens a folder; Change fires whenever the open folder
// changes. A folder that cannot be read shows no subfolders.
class DirListBoxQt : public QListWidget {
    Q_OBJECT

public:
    explicit DirListBoxQt(QWidget* parent = nullptr);

    [[nodiscard]] QString path() const { return path_; }
    void setPath(const QString& path);

signals:
    void Change();

private:
    void fill();

    QString path_;
};
