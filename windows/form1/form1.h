// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Layout.h"
#include "core/Translate.h"
#include "shell/controls/ControlFont.h"
#include "shell/controls/CurrentFolders.h"
#include "shell/controls/Form.h"
#include "shell/controls/HotSpot.h"
#include "shell/controls/Label.h"
#include "shell/controls/MessageTextBox.h"
#include "shell/controls/Picture.h"
#include "shell/controls/PictureBox.h"
#include "windows/form1/History.h"

class Dialogs;
class cd;

// What undo and redo bring back: the picture buffer and what both previews show, and for a
// step that changed the message (Ctrl+L) its text; typing has the text box's own undo.
struct PictureState {
    std::string image;
    Picture source;
    Picture phone;
    std::optional<std::string> text;  // UTF-8, CR LF line breaks
};

// The main window: a frameless phone whose skin is the picture box `pic`, with the two
// previews and the hint line on its screen, the hidden message text box over them, and
// invisible hot spots over its keys. Controls keep the names the program has always used.
class Form1 : public Form {
public:
    // commandLine: the text after the program's name, whole, as Windows passes it; paths in
    // it are the system's bytes (UTF-8 where the system's paths are wide).
    Form1(Dialogs& dialogs, std::string commandLine);
    ~Form1() override;

    // The Load handler: places `pic`, builds the message template and converts the
    // bitmap named on the command line, if any.
    void Form_Load() override;

    // Shows the skin with its controls and the hint's first caption. The start-up calls it
    // just after showing the window: shown before, they would start the accessibility
    // bridge before the window appears, where a bare window starts it only afterwards.
    void ShowPhone();

    // The key preview: every key press reaches this first, with the Windows key code and
    // the shift state (Shift 1, Ctrl 2, Alt 4); the focused control still gets the key.
    void Form_KeyDown(int KeyCode, int Shift) override;
    // An open Open File window goes with the main window; the program then ends.
    void Form_Unload() override;
    // Loads the first of the dropped files, and says so when there were more.
    void Form_OLEDragDrop(const std::vector<std::string>& files) override;

    // Opens a dropped or chosen file, its path in the system's bytes: a picture is imported,
    // a stored message reopened. A file that cannot be used is reported and changes nothing.
    void OpenPictureFile(const std::string& path);

    void Undo();
    void Redo();
    [[nodiscard]] const History<PictureState>& history() const { return history_; }

    [[nodiscard]] Dialogs& dialogs() const { return dialogs_; }
    // The Open File window while it is open, else null.
    [[nodiscard]] cd* openFileWindow() const { return openFile_.get(); }
    // The drives and the current folder of each, which the Open File window sets.
    [[nodiscard]] CurrentFolders& currentFolders() { return currentFolders_; }

    PictureBox pic;
    PictureBox Pic1;
    PictureBox Pic2;
    Label L1;
    HotSpot C1;
    HotSpot C2;
    HotSpot C3;
    HotSpot C4;
    HotSpot c5;
    HotSpot C6;
    // The message text box, hidden until shown; made on first use.
    [[nodiscard]] MessageTextBox* Text1();

    static constexpr std::size_t kUndoSteps = 100;

private:
    // A stroke's pixel on the phone preview.
    struct Point {
        int x = 0;
        int y = 0;
    };

    void C1_Click();
    void C2_Click();
    void C3_Click();
    void C4_Click();
    void c5_Click();
    void C6_Click();
    void pic_MouseMove();
    void pic_MouseDown(int button);
    void Pic2_MouseDown(int button, int x, int y);
    void Pic2_MouseMove(int buttons, int x, int y);
    void Pic2_MouseUp(int button);
    void Text1_Change();
    void ShowOpenFile();
    void ShowHelp();
    void ImportWithDialog();
    // Ctrl+L: the text box's text in Latin letters, as one undo step.
    void LatinLetters();

    // Runs a command that may change the picture; a change becomes one undo step.
    void Change(const std::function<void()>& command);
    // withText: a text step is undone or redone, so the text goes into its counterpart.
    [[nodiscard]] PictureState CurrentPicture(bool withText = false) const;
    void Restore(const PictureState& state);
    void PaintTo(Point at);

    [[nodiscard]] bool TextBoxHasFocus() const;
    // Whether Ctrl+Z or Ctrl+Y goes to the window's history: always outside the text box; in
    // it, to a step that changed the text once the box has no typing of its own to take back.
    [[nodiscard]] bool WindowTakesUndo(bool redo) const;

    Dialogs& dialogs_;
    std::string commandLine_;
    std::unique_ptr<MessageTextBox> text1_;
    std::unique_ptr<cd> openFile_;  // the cd window while it is open
    std::unique_ptr<cd> closing_;   // the cd window that has closed, until it can go
    CurrentFolders currentFolders_;
    History<PictureState> history_{kUndoSteps};
    bool drawing_ = false;  // a stroke on the phone preview is under way
    bool strokeDark_ = false;
    Point strokeLast_;
    PictureState strokeBefore_;
};

// The fonts the message text box and the hint line ask for, by name: where the system has
// no such family, its own substitute stands in.
namespace form1font {
inline const FontDescription Text1{"Terminal", 9, false, Charset::Oem};
inline const FontDescription L1{"System", 9.75, true, Charset::Cyrillic};
}  // namespace form1font

// The hints, the help text and the window's title, as the program shows them.
namespace form1text {
// The caption every release has shown, and users' screenshots carry: kept apart from the version.
inline const char* const Title = "Pelmora v1.01";
// "Mirr Vert" and "Programm" are the program's own spelling, kept as users know them; the six
// lines users have always seen stay as they are in every language.
inline const char* const GivenHelp =
    "F1 - Help\rF2 - Swap Color\rF3 - Mirr Vert\rF4 - Convert to .smo\rCtrl+O - Open BMP "
    "file\rEsc - Exit Programm";
// The newer keys come after them, in the user's language (a line each, joined by CR as above).
inline const char* const AddedHelp = pelmora::N_(
    "F5 - Load to phone\nF6 - Send as sms\nCtrl+I - Import picture or .smi\nCtrl+L - Latin letters"
    "\nCtrl+Z - Undo\nCtrl+Y - Redo\nClick screen - Draw");
// The help box's text: the given lines, then the added ones.
inline std::string Help() {
    std::string text = std::string(GivenHelp) + "\n" + pelmora::Tr(AddedHelp);
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}
inline const char* const ImportTitle = pelmora::N_("Import picture");
inline const char* const ImportFilter = pelmora::N_(
    "Pictures and messages (*.bmp *.png *.gif *.jpg *.jpeg *.smi);;"
    "Pictures (*.bmp *.png *.gif *.jpg *.jpeg);;Stored messages (*.smi);;"
    "Exported messages (*.txt *.smsbackup);;All files (*)");
}  // namespace form1text
