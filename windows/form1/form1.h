// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "core/Layout.h"
#include "shell/controls/HotSpot.h"
#include "shell/controls/MessageTextBox.h"
#include "shell/controls/PictureBox.h"

class Dialogs;
class cd;

// The main window: a frameless phone whose skin is the picture box `pic`, with the two
// previews and the hint line on its screen, the hidden message text box over them, and
// invisible hot spots over its keys. Controls keep the names the program has always used.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // commandLine: the text after the program's name, whole, as Windows passes it.
    Form1(Dialogs& dialogs, QString commandLine, QWidget* parent = nullptr);
    ~Form1() override;

    // The Load handler: places `pic`, builds the message template and converts the
    // bitmap named on the command line, if any.
    void Form_Load();

    // The key preview: every key press reaches this first, with the Windows key code and
    // the shift state (Shift 1, Ctrl 2, Alt 4); the focused control still gets the key.
    void Form_KeyDown(int keyCode, int shift);

    [[nodiscard]] Dialogs& dialogs() const { return dialogs_; }
    // The Open File window while it is open, else null.
    [[nodiscard]] cd* openFileWindow() const;

    PictureBox* pic;
    MessageTextBox* Text1;
    PictureBox* Pic1;
    PictureBox* Pic2;
    QLabel* L1;
    HotSpot* C1;
    HotSpot* C2;
    HotSpot* C3;
    HotSpot* C4;
    HotSpot* c5;
    HotSpot* C6;

    static constexpr int kTextMaxLength = static_cast<int>(pelmora::kTextMaxLength);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void C1_Click();
    void C2_Click();
    void C3_Click();
    void C4_Click();
    void c5_Click();
    void C6_Click();
    void pic_MouseMove();
    void pic_MouseDown(Qt::MouseButton button);
    void Text1_Change();
    void ShowOpenFile();
    void ShowHelp();

    Dialogs& dialogs_;
    QString commandLine_;
    QPointer<QWidget> openFile_;  // the cd window
};

// The hints, the help text and the window's title, as the program shows them.
namespace form1text {
// The caption every release has shown, and users' screenshots carry: kept apart from the version.
inline const char* const Title = "Pelmora v1.01";
// "Mirr Vert" and "Programm" are the program's own spelling, kept as users know them.
inline const char* const Help =
    "F1 - Help\rF2 - Swap Color\rF3 - Mirr Vert\rF4 - Convert to .smo\rF5 - Load to phone\rF6 - "
    "Send as sms\rCtrl+O - Open BMP file\rEsc - Exit Programm";
}  // namespace form1text
