// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

// The files of one folder whose names match a pattern such as "*.bmp" (letter case does
// not matter). Click and DblClick come from the list itself.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    [[nodiscard]] QString path() const { return path_; }
    void setPath(const QString& path);
    [[nodiscard]] QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    // The selected file's name, empty when none is selected.
    [[nodiscard]] QString fileName() const;

signals:
    void Click();
    void DblClick();

private:
    void fill();

    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};
