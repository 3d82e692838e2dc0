// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CurrentFolders;
class DirListBox;
class DriveListBox;
class FileListBox;

// The Open File window: drive, folder and file lists, a file-type list and a file-name box.
// Created by each showing and destroyed when it closes. While it is open the main window
// takes no input; closing it (Open, a double-click on a file, or its close box) makes the
// chosen folder the current folder of its drive, which on the current drive is the current
// directory, and loads the named file. Cancel closes it without either.
class cd : public QDialog {
    Q_OBJECT

public:
    // folders: the drives and their current folders, kept for the whole run.
    // load: what closing the window does with the named file (the main window's LoadBitmap).
    using Loader = std::function<void(const std::string& path)>;
    cd(QWidget& form1, CurrentFolders& folders, Loader load);
    ~cd() override;

    QLabel* Label3;
    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File1;
    QLabel* Label1;
    QLineEdit* FileName;
    QPushButton* btnOpen;
    QLabel* Label2;
    QComboBox* Combo1;
    QPushButton* btnCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void Combo1_Click(int index);
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();

    QPointer<QWidget> form1_;
    CurrentFolders& folders_;
    Loader load_;
    std::vector<std::string> patterns_;
    bool cancelled_ = false;
    bool unloaded_ = false;
};
