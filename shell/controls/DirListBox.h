// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "shell/controls/Control.h"

// A folder list: the open folder's ancestors from its drive's root down, the open folder,
// then its subfolders. A double-click opens a folder; Change fires whenever the open folder
// changes. A folder that cannot be read shows no subfolders.
class DirListBox : public Control {
public:
    explicit DirListBox(Control& parent);

    // The open folder, absolute, with the system's separators.
    [[nodiscard]] std::string Path() const;
    void SetPath(const std::string& path);

    std::function<void()> Change;
};
