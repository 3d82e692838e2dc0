// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/controls/Control.h"

// The drives: on Windows the drive letters, elsewhere the root and each mounted volume.
// Change fires when the user picks another drive; picking the one shown changes nothing.
class DriveListBox : public Control {
public:
    // drives: each drive's root, as the list names it.
    DriveListBox(Control& parent, const std::vector<std::string>& drives);

    // The system's drives, sorted, as the list names them.
    [[nodiscard]] static std::vector<std::string> SystemDrives();
    // The drive of drives that holds path (the longest root it lies under), or an empty text.
    [[nodiscard]] static std::string DriveHolding(const std::vector<std::string>& drives,
                                                  const std::string& path);

    // The chosen drive's root, as the list names it.
    [[nodiscard]] std::string Drive() const;
    // Chooses the drive that holds path, without firing Change.
    void ShowDriveOf(const std::string& path);

    std::function<void()> Change;
};
