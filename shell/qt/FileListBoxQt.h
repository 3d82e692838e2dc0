// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

// The files of one folder whose names match a pattern such as "*.bmp" (letter case does
// not matter). Click fires when the user chooses a file, by mouse or keyboard; DblClick on a
// double-click.
class FileListBoxQt : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBoxQt(QWidget* parent = nullptr);

    [[nodiscard]] QString path() const { return path_; }
    void setPath(const QString& path);
    [[nodiscard]] QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    // The selected file's name, empty when none is selected.
    [[nodiscard]] QString fileName() const;

signals:
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();

    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};
