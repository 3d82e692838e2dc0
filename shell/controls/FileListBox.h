// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "shell/controls/Control.h"

// The files of one folder whose names match a pattern such as "*.bmp" (letter case does
// not matter; several patterns part with ";"). Click fires when the user chooses a file, by
// mouse or keyboard; DblClick on a double-click.
class FileListBox : public Control {
public:
    explicit FileListBox(Control& parent);

    [[nodiscard]] std::string Path() const;
    void SetPath(const std::string& path);
    [[nodiscard]] std::string Pattern() const;
    // An empty pattern lists every file.
    void SetPattern(const std::string& pattern);
    // The selected file's name, empty when none is selected.
    [[nodiscard]] std::string FileName() const;

    std::function<void()> Click;
    std::function<void()> DblClick;
};
