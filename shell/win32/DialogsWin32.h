// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/controls/Dialogs.h"

// The boxes on Win32: MessageBox, an input box of the runtime's own and the common file dialog.
class Win32Dialogs : public Dialogs {
public:
    void MsgBox(const Form* parent, const std::string& prompt) override;
    std::string InputBox(const Form* parent, const std::string& prompt) override;
    std::string OpenFileName(const Form* parent, const std::string& title,
                             const std::string& filter) override;
};
