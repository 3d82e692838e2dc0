// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/controls/ComboBox.h"
#include "shell/controls/CommandButton.h"
#include "shell/controls/DirListBox.h"
#include "shell/controls/DriveListBox.h"
#include "shell/controls/FileListBox.h"
#include "shell/controls/Form.h"
#include "shell/controls/Label.h"
#include "shell/controls/TextBox.h"

class CurrentFolders;

// The Open File window: drive, folder and file lists, a file-type list and a file-name box.
// Made by each showing and destroyed once it has closed. While it is open the main window
// takes no input; closing it (Open, a double-click on a file, or its close box) makes the
// chosen folder the current folder of its drive, which on the current drive is the current
// directory, and loads the named file. Cancel closes it without either. Neither Enter nor Esc
// presses a button or closes it.
class cd : public Form {
public:
    // folders: the drives and their current folders, kept for the whole run.
    // load: what closing the window does with the named file (the main window's LoadBitmap).
    // closed: called once the window has closed, when it may be destroyed.
    using Loader = std::function<void(const std::string& path)>;
    cd(Form& form1, CurrentFolders& folders, Loader load, std::function<void()> closed);
    ~cd() override;

    void Form_Load() override;
    void Form_Unload() override;

    Label Label3;
    DriveListBox Drive1;
    DirListBox Dir1;
    FileListBox File1;
    Label Label1;
    TextBox FileName;
    CommandButton btnOpen;
    Label Label2;
    ComboBox Combo1;
    CommandButton btnCancel;

private:
    void Combo1_Click(int index);
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();

    Form& form1_;
    CurrentFolders& folders_;
    Loader load_;
    std::function<void()> closed_;
    std::vector<std::string> patterns_;
    bool cancelled_ = false;
    bool unloaded_ = false;
};
