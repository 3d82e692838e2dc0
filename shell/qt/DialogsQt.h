// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/controls/Dialogs.h"

class QWidget;

// The boxes on Qt: QMessageBox, QInputDialog and the desktop's file dialog.
class QtDialogs : public Dialogs {
public:
    void MsgBox(const Form* parent, const std::string& prompt) override;
    std::string InputBox(const Form* parent, const std::string& prompt) override;
    std::string OpenFileName(const Form* parent, const std::string& title,
                             const std::string& filter) override;
};

// Centres a box on what shows of its parent's window: a shaped window's visible part, not
// the whole rectangle the window system would centre on. For every box over the window.
void CentreOnParent(QWidget& box);
