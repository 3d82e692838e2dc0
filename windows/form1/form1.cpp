// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/form1.h"

#include <algorithm>
#include <cstdlib>

#include "core/Latin1.h"
#include "core/Layout.h"
#include "core/PictureRows.h"
#include "core/PixelEdit.h"
#include "core/TypedText.h"
#include "core/module1/Module1.h"
#include "shell/controls/Dialogs.h"
#include "shell/controls/UiThread.h"
#include "shell/mDeclare.h"
#include "windows/cd/cd.h"
#include "windows/form1/PhoneKeys.h"
#include "windows/form1/PictureFile.h"

namespace {

// Pixel positions on the 198×278 skin (twips / 15).
struct Place {
    // Kept in pixels so the numbers can be read off the skin; Put turns them into twips.
    int left, top, width, height;
};
constexpr Place kText1{40, 88, 116, 89};
constexpr Place kPic1{64, 88, 73, 41};
constexpr Place kPic2{64, 128, 73, 33};
constexpr Place kL1{40, 176, 121, 17};
constexpr Place kC1{32, 232, 25, 17};
constexpr Place kC3{64, 232, 25, 33};
constexpr Place kC6{88, 224, 25, 25};
constexpr Place kc5{88, 248, 25, 25};
constexpr Place kC4{112, 232, 25, 33};
constexpr Place kC2{144, 232, 25, 17};

// Move takes twips. At 15 twips a pixel, kC1 {32, 232, 25, 17} becomes 480, 3480, 375, 255.
void Put(Control& control, Place p) {
    const int x = mDeclare::TwipsPerPixelX();
    const int y = mDeclare::TwipsPerPixelY();
    control.Move(p.left * x, p.top * y, p.width * x, p.height * y);
}

constexpr std::uint32_t kBlack = 0x00000000U;

// The hint line names a phone command at once: talking to the phone can take seconds.
// An added hint, in the user's language.
void ShowHint(Label& line, const char* hint) {
    line.SetCaption(pelmora::Tr(hint));
    line.Refresh();
}

// Picture coordinates count from 1, so on the 72×28 picture the corners are (1, 1) and (72, 28).
// Pic2 is 73×33 pixels, a little larger than the grid, so the pointer can be over the preview and
// still on no pixel.
bool OnGrid(int x, int y) {
    return x >= 1 && x <= pelmora::kPictureWidth && y >= 1 && y <= pelmora::kPictureHeight;
}

}  // namespace

// The controls take `pic` as their parent, so `pic` has to stay declared before them in the class:
// members are built in that order. The command line is only stored here; Form_Load acts on it.
Form1::Form1(Dialogs& dialogs, std::string commandLine)
    : Form(BorderStyle::None),
      pic(this),
      Pic1(&pic),
      Pic2(&pic),
      L1(pic),
      C1(pic),
      C2(pic),
      C3(pic),
      C4(pic),
      c5(pic),
      C6(pic),
      dialogs_(dialogs),
      commandLine_(std::move(commandLine)) {
    SetCaption(form1text::Title);
    Move(0, 0, 4680, 5100);

    pic.SetVisible(false);       // until ShowPhone
    pic.Move(0, 0, 4155, 4485);  // until the skin is set
    pic.MouseMove = [this](int, int, int, int) { pic_MouseMove(); };
    pic.MouseDown = [this](int button, int, int, int) { pic_MouseDown(button); };

    Put(Pic1, kPic1);
    Put(Pic2, kPic2);
    Pic1.SetBackColor(Module1::ScreenOrange);
    Pic2.SetBackColor(Module1::ScreenOrange);
    // Only the phone preview takes drawing. The three handlers share the stroke state: down starts
    // it, move extends it and up records it.
    Pic2.MouseDown = [this](int button, int, int x, int y) { Pic2_MouseDown(button, x, y); };
    Pic2.MouseMove = [this](int buttons, int, int x, int y) { Pic2_MouseMove(buttons, x, y); };
    Pic2.MouseUp = [this](int button, int, int, int) { Pic2_MouseUp(button); };
    SetAcceptFiles(true);

    Put(L1, kL1);
    L1.SetAlignment(Label::Alignment::Center);
    L1.SetTransparent(true);
    L1.SetForeColor(kBlack);
    L1.SetFont(form1font::L1);
    L1.SetShrinkToFit(true);

    struct Spot {
        HotSpot& spot;
        Place place;
        void (Form1::*click)();
        const char* hint;
        const char* key;  // the key that does the same, for screen readers
    };
    // One row for each key of the phone. A click runs the member function, and the last two
    // columns go to SetCommand; F2, F3 and F4 reach the same Module1 commands through
    // Form_KeyDown.
    const Spot spots[] = {
        {C1, kC1, &Form1::C1_Click, "Open bmp file", "Ctrl+O"},
        {C2, kC2, &Form1::C2_Click, "Exit Program", "Esc"},
        {C3, kC3, &Form1::C3_Click, "Edit SMS Text", "Ctrl+T"},
        {C4, kC4, &Form1::C4_Click, "Convert to Smo", "F4"},
        {c5, kc5, &Form1::c5_Click, "Swap Color", "F2"},
        {C6, kC6, &Form1::C6_Click, "Swap Vert", "F3"},
    };
    for (const Spot& s : spots) {
        Put(s.spot, s.place);
        // The member pointer is captured by copy, and the hint below as a string of its own: `s`
        // refers to the local table, which is gone when the handlers run.
        s.spot.Click = [this, click = s.click] { (this->*click)(); };
        s.spot.SetCommand(s.hint, s.key);
        s.spot.MouseMove = [this, hint = std::string(s.hint)] { L1.SetCaption(hint); };
    }

    // The key preview sees each key press once, at the window, before any control.
    SetKeyPreview(true);
}

// Members are destroyed in reverse order of declaration, so currentFolders_, which the cd window
// was given, would go before the two window pointers. Resetting them here makes the windows go
// first.
Form1::~Form1() {
    openFile_.reset();
    closing_.reset();
}

// Calling this creates the box, so code that only wants to know its state, such as TextBoxHasFocus
// and CurrentPicture, tests text1_ instead.
MessageTextBox* Form1::Text1() {
    if (text1_ == nullptr) {
        // Made when first wanted: it starts hidden, and its fonts were the start's slowest part.
        text1_ = std::make_unique<MessageTextBox>(pic);
        Put(*text1_, kText1);
        text1_->SetBackColor(Module1::ScreenOrange);
        text1_->SetForeColor(kBlack);
        text1_->SetFont(form1font::Text1);
        text1_->SetVisible(false);
        text1_->Change = [this] { Text1_Change(); };
        L1.ZOrder();  // the hint line stays over the text box
        text1_->Refused = [this](const std::string& reason) { L1.SetCaption(reason); };
    }
    return text1_.get();
}

bool Form1::TextBoxHasFocus() const {
    return text1_ != nullptr && text1_->Visible() && text1_->HasFocus();
}

void Form1::ShowPhone() {
    pic.SetVisible(true);
    L1.SetCaption("Pelmora");
}

void Form1::Form_Load() {
    pic.Move(0, 0, pic.Width(), pic.Height());
    // Comes before the conversion below, which may need the template.
    Module1::BuildTemplate();
    if (commandLine_.empty()) {
        return;
    }
    // The path comes in double quotes; the first and the last character are dropped.
    const std::string path =
        commandLine_.size() >= 2 ? commandLine_.substr(1, commandLine_.size() - 2) : std::string();
    // For "a.bmp" in quotes, 7 characters, substr(1, 5) leaves a.bmp; a single character gives an
    // empty path. Running under Change makes the loaded picture an undo step like any other.
    Change([&path] { Module1::ConvertFromCommandLine(path); });
}

// The numbers are Windows virtual key codes: 27 is Esc, 112 to 117 are F1 to F6, and letters have
// the code of their capital, so 79 is O. Shift is compared as a whole, so 2 means Ctrl alone and
// Ctrl+Shift+O opens nothing. The function keys ignore it.
void Form1::Form_KeyDown(int KeyCode, int Shift) {
    if (KeyCode == 27) {
        Unload();
    }
    if (KeyCode == 112) {
        ShowHelp();
    }
    if (KeyCode == 113) {
        Change(Module1::SwapColor);
    }
    if (KeyCode == 114) {
        Change(Module1::SwapVert);
    }
    if (KeyCode == 115) {
        Module1::ConvertToSmo();
    }
    if (KeyCode == 116) {
        ShowHint(L1, phonekeys::StoreHint);
        phonekeys::StoreInPhone({}, this);
    }
    if (KeyCode == 117) {
        ShowHint(L1, phonekeys::SendHint);
        phonekeys::SendThroughPhone({}, this);
    }
    if (KeyCode == 79 && Shift == 2) {
        ShowOpenFile();
    }
    if (KeyCode == 84 && Shift == 2) {
        // Unlike C3_Click, this does not pass the text on to Module1.
        Text1()->SetVisible(!Text1()->Visible());  // the focus stays: the user clicks in to type
    }
    if (KeyCode == 73 && Shift == 2) {
        ImportWithDialog();
    }
    if (KeyCode == 76 && Shift == 2) {
        LatinLetters();
    }
    // In the text box these keys undo and redo the typing first.
    if (KeyCode == 90 && Shift == 2 && WindowTakesUndo(false)) {
        Undo();
    }
    // Redo has two forms, Ctrl+Y and Ctrl+Shift+Z; 3 is Shift (1) plus Ctrl (2).
    if (((KeyCode == 89 && Shift == 2) || (KeyCode == 90 && Shift == 3)) && WindowTakesUndo(true)) {
        Redo();
    }
}

bool Form1::WindowTakesUndo(bool redo) const {
    if (!TextBoxHasFocus()) {
        return true;
    }
    // With the focus in the text box, a next step that carries no text, such as a colour swap,
    // gives false: the picture does not change while the user is undoing in the text. An empty
    // history gives false too.
    const PictureState* next = redo ? history_.nextRedo() : history_.nextUndo();
    // text1_ cannot be null here, since TextBoxHasFocus has just returned true.
    const bool boxHasOwn = redo ? text1_->CanRedo() : text1_->CanUndo();
    return next != nullptr && next->text.has_value() && !boxHasOwn;
}

// Records its step itself instead of using Change, which compares only pictures and would see no
// difference.
void Form1::LatinLetters() {
    MessageTextBox* box = Text1();
    const std::string text = box->Text();
    const pelmora::Result<std::u16string> latin =
        pelmora::InLatinLetters(pelmora::Ucs2FromUtf8(text).units);
    // On failure the text stays as it was and the hint line gives the reason; a System failure
    // gets the message about ICU.
    if (!latin) {
        L1.SetCaption(latin.failure().kind == pelmora::Failure::Kind::System
                          ? pelmora::Tr(pelmora::kLatinLettersNeedIcu)
                          : pelmora::Describe(latin.failure()));
        return;
    }
    const std::string letters = pelmora::Utf8FromUcs2(latin.value());
    // Text that is already in Latin letters leaves no empty step in the history.
    if (letters == text) {
        return;
    }
    // Taken before SetText, with the text, so that undo can put the old letters back.
    PictureState before = CurrentPicture(true);
    box->SetText(letters);
    // Reading the text back shows whether the box took all of it. The step is recorded either way,
    // since the text may have changed even when it was cut short.
    if (box->Text() != letters) {
        L1.SetCaption(pelmora::Tr("Text is full"));  // a letter may take several
    }
    history_.Record(std::move(before));
}

void Form1::Form_Unload() {
    if (openFile_) {
        openFile_->Unload();
    }
}

void Form1::C1_Click() {
    ShowOpenFile();
}
void Form1::C2_Click() {
    Unload();
}

void Form1::C3_Click() {
    Text1()->SetVisible(!Text1()->Visible());
    // Passes the box's text to Module1 at each toggle, whether the box is now shown or hidden,
    // without waiting for an edit.
    Text1_Change();
}

void Form1::C4_Click() {
    Module1::ConvertToSmo();
}
void Form1::c5_Click() {
    Change(Module1::SwapColor);
}
void Form1::C6_Click() {
    Change(Module1::SwapVert);
}

// Over the bare skin no hint applies, so this clears what a hot spot or the phone preview left on
// the line.
void Form1::pic_MouseMove() {
    L1.SetCaption(std::string());
}

void Form1::pic_MouseDown(int button) {
    if (button == vbLeftButton) {
        // The window has no title bar, so a press on the skin is passed on as a press on one, and
        // the window system then drags the window. The capture taken by the press must be released
        // first, or the drag would not get the mouse.
        mDeclare::ReleaseCapture();
        mDeclare::SendMessageA(hWnd(), mDeclare::WM_NCLBUTTONDOWN, mDeclare::HTCAPTION, 0);
    } else if (button == vbRightButton) {
        Unload();
    }
}

// Text typed in the box reaches the message through here.
void Form1::Text1_Change() {
    Module1::SetSmsText(Text1()->Text());
}

void Form1::ShowOpenFile() {
    if (openFile_) {
        return;  // already open; this window takes no input meanwhile anyway
    }
    // The first callback loads the chosen bitmap as an undo step. The second empties openFile_ by
    // moving it to closing_, so the guard above lets a new window open.
    openFile_ = std::make_unique<cd>(
        *this, currentFolders_,
        [this](const std::string& path) { Change([&path] { (void)Module1::LoadBitmap(path); }); },
        [this] {
            // Destroyed once its closing is over, not from inside it.
            closing_ = std::move(openFile_);
            RunOnUiThread(*this, [this] { closing_.reset(); });
        });
    openFile_->Show();
}

void Form1::ShowHelp() {
    dialogs_.MsgBox(this, form1text::Help());
}

void Form1::ImportWithDialog() {
    const std::string path = dialogs_.OpenFileName(this, pelmora::Tr(form1text::ImportTitle),
                                                   pelmora::Tr(form1text::ImportFilter));
    // An empty path means that no file was chosen.
    if (!path.empty()) {
        OpenPictureFile(path);
    }
}

void Form1::Form_OLEDragDrop(const std::vector<std::string>& files) {
    if (files.empty()) {
        return;
    }
    OpenPictureFile(files.front());
    // Comes after the open so that this hint is the last one set. Three files give "First of 3
    // files"; TrN picks the plural form by the count.
    if (files.size() > 1) {
        L1.SetCaption(pelmora::Format(
            pelmora::TrN("First of {1} file", "First of {1} files", files.size()), files.size()));
    }
}

void Form1::OpenPictureFile(const std::string& path) {
    // The file is read and checked in full first, so a failure returns with picture, previews and
    // text untouched.
    const pelmora::Result<form1file::Opened> opened = form1file::OpenPictureOrMessage(path);
    if (!opened) {
        dialogs_.MsgBox(this, pelmora::Describe(opened.failure()));
        return;
    }
    const form1file::Opened& file = opened.value();
    // The recorded step holds no text, so undo brings back the earlier picture and leaves the
    // message as it is.
    Change([this, &file] {
        Module1::ImageData = file.image;
        // The picture arrives as the phone shows it, so the source preview shows it upright too.
        (void)pelmora::WalkPhonePicture(Module1::ImageData, [this](int x, int y, bool dark) {
            Pic1.PSet(x, y, dark ? Module1::vbButtonText : Module1::ScreenOrange);
        });
        Module1::DrawPhonePreview();
    });
    if (file.isMessage) {
        Text1()->SetText(file.text);
        // The stored item as it was, signature and padding, so converting again gives its bytes.
        if (file.unicode) {
            // Must follow SetText: a change in the box runs Text1_Change, which passes the bare
            // text to Module1 and could replace the stored item.
            Module1::SmsUnicode = file.unicodeField;
        } else {
            Module1::SmsText = file.textField;
        }
    }
}

// The state is copied before the command runs and kept only if the buffer or the source preview
// differs afterwards. A command that changes neither, such as a load that fails early, adds no
// step.
void Form1::Change(const std::function<void()>& command) {
    PictureState before = CurrentPicture();
    command();
    if (before.image != Module1::ImageData || before.source != Pic1.Image()) {
        history_.Record(std::move(before));
    }
}

PictureState Form1::CurrentPicture(bool withText) const {
    PictureState state{Module1::ImageData, Pic1.Image(), Pic2.Image(), std::nullopt};
    if (withText) {
        // An empty string and nullopt differ: empty means the box held nothing or was never made,
        // and Restore will clear it; nullopt means the step leaves the text alone.
        state.text = text1_ != nullptr ? text1_->Text() : std::string();
    }
    return state;
}

// Puts back the saved previews instead of redrawing them, and does not go through Change, so
// restoring adds no step of its own.
void Form1::Restore(const PictureState& state) {
    Module1::ImageData = state.image;
    Pic1.SetPicture(state.source, false);
    Pic2.SetPicture(state.phone, false);
    if (state.text) {
        Text1()->SetText(*state.text);
    }
}

void Form1::Undo() {
    const PictureState* next = history_.nextUndo();
    if (next == nullptr) {
        return;
    }
    // The current state goes to the redo side, with its text only if the step being undone has
    // one; otherwise redo could not bring the text back. The argument is worked out before
    // history_.Undo runs, so `next` is still valid when it is read.
    if (std::optional<PictureState> back = history_.Undo(CurrentPicture(next->text.has_value()))) {
        Restore(*back);
    }
}

void Form1::Redo() {
    const PictureState* next = history_.nextRedo();
    if (next == nullptr) {
        return;
    }
    // The mirror of Undo: the current state becomes the undo step, again with text only where the
    // redone step has it.
    if (std::optional<PictureState> again = history_.Redo(CurrentPicture(next->text.has_value()))) {
        Restore(*again);
    }
}

void Form1::Pic2_MouseDown(int button, int x, int y) {
    if (button != vbLeftButton || !OnGrid(x, y)) {
        return;
    }
    // Without a picture there is nothing to flip, and the stroke never starts.
    if (!pelmora::HoldsPixel(Module1::ImageData, x, y)) {
        dialogs_.MsgBox(this, Module1::kOpenBmpFirst);
        return;
    }
    // The first pixel flips; the rest of the stroke paints with the colour it took.
    strokeBefore_ = CurrentPicture();
    // A press on a dark pixel makes the whole stroke light, and a press on a light one makes it
    // dark.
    strokeDark_ = !pelmora::PixelIsDark(Module1::ImageData, x, y);
    // Start and end are the same point, so the PaintTo call below paints just this pixel.
    strokeLast_ = {x, y};
    drawing_ = true;
    PaintTo({x, y});
}

void Form1::Pic2_MouseMove(int buttons, int x, int y) {
    L1.SetCaption(OnGrid(x, y) ? pelmora::Format(pelmora::Tr("Col {1}, Row {2}"), x, y)
                               : std::string());
    // Positions off the grid are passed on too, so strokeLast_ keeps following the pointer and a
    // stroke that returns comes in from where it really was.
    if (drawing_ && (buttons & vbLeftButton) != 0) {
        PaintTo({x, y});
    }
}

void Form1::Pic2_MouseUp(int button) {
    if (button != vbLeftButton || !drawing_) {
        return;
    }
    drawing_ = false;
    // PaintTo records nothing itself, so the whole stroke, however many moves it had, becomes one
    // undo step.
    if (strokeBefore_.image != Module1::ImageData) {
        history_.Record(std::move(strokeBefore_));
    }
    strokeBefore_ = {};
}

void Form1::PaintTo(Point at) {
    // Every pixel on the line from the last one, so a quick stroke leaves no gaps.
    const Point from = strokeLast_;
    // The longer of the two distances, so x and y each move by at most one pixel a step. From (10,
    // 5) to (14, 7) there are 4 steps: (10, 5), (11, 5), (12, 6), (13, 6), (14, 7).
    const int steps = std::max(std::abs(at.x - from.x), std::abs(at.y - from.y));
    // The line is painted on a copy, so the preview is redrawn once for the whole line and not for
    // each pixel.
    std::string image = Module1::ImageData;
    for (int i = 0; i <= steps; ++i) {
        // Multiplying before dividing keeps the fraction until the end. With no distance the loop
        // still runs once, and the test avoids a division by zero.
        const int x = steps == 0 ? at.x : from.x + (at.x - from.x) * i / steps;
        const int y = steps == 0 ? at.y : from.y + (at.y - from.y) * i / steps;
        image = pelmora::WithPixel(image, x, y, strokeDark_);
    }
    strokeLast_ = at;
    // Moving over pixels that already have the stroke's colour costs no redraw.
    if (image != Module1::ImageData) {
        Module1::ImageData = std::move(image);
        Module1::DrawPhonePreview();
    }
}
