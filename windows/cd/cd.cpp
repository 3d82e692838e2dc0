// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/cd/cd.h"

#include <filesystem>
#include <system_error>

#include "core/FilePath.h"
#include "shell/controls/CurrentFolders.h"
#include "windows/cd/FilterText.h"

namespace {

// The system's separator between a folder and a name in it.
const std::string kSeparator{static_cast<char>(std::filesystem::path::preferred_separator)};

// The process's current directory, or an empty text when it is gone.
std::string CurrentDirectory() {
    std::error_code failed;
    const std::filesystem::path current = std::filesystem::current_path(failed);
    // UTF-8 as the runtime takes paths; string() would give Windows' ANSI code page.
    return failed ? std::string() : pelmora::Utf8FromPath(current);
}

}  // namespace

cd::cd(Form& form1, CurrentFolders& folders, Loader load, std::function<void()> closed)
    : Label3(*this, "Drive :"),
      Drive1(*this, folders.drives()),
      Dir1(*this),
      File1(*this),
      Label1(*this, "File Name :"),
      FileName(*this),
      btnOpen(*this, "Open"),
      Label2(*this, "Fiel Type :"),  // the window's own spelling, kept
      Combo1(*this),
      btnCancel(*this, "Cancel"),
      form1_(form1),
      folders_(folders),
      load_(std::move(load)),
      closed_(std::move(closed)) {
    SetOwner(form1);
    SetCaption("Open File");
    Move(0, 0, 6030, 3945);

    Label3.Move(120, 120, 615, 255);
    Drive1.Move(720, 120, 2415, 315);
    Dir1.Move(120, 600, 3015, 2340);
    File1.Move(3240, 120, 2655, 2820);
    Label1.Move(120, 3000, 975, 255);
    FileName.Move(960, 3000, 3495, 285);
    btnOpen.Move(4680, 3000, 1215, 375);
    Label2.Move(120, 3480, 855, 255);
    Combo1.Move(960, 3480, 3495, 315);
    btnCancel.Move(4680, 3480, 1215, 375);

    // A caption that would run under the box beside it takes a smaller size of its font.
    Label3.ShrinkFontToFit(Drive1.Left() - Label3.Left());
    Label1.ShrinkFontToFit(FileName.Left() - Label1.Left());
    Label2.ShrinkFontToFit(Combo1.Left() - Label2.Left());

    SetTabOrder({&Drive1, &Dir1, &File1, &FileName, &btnOpen, &btnCancel, &Combo1});

    // The lists start at the current directory, as the window's lists always have.
    const std::string current = CurrentDirectory();
    Drive1.ShowDriveOf(current);
    Dir1.SetPath(current);
    File1.SetPath(Dir1.Path());

    Drive1.Change = [this] { Drive1_Change(); };
    Dir1.Change = [this] { Dir1_Change(); };
    File1.Click = [this] { File1_Click(); };
    File1.DblClick = [this] { File1_DblClick(); };
    Combo1.Click = [this](int index) { Combo1_Click(index); };
    btnOpen.Click = [this] { Unload(); };
    btnCancel.Click = [this] {
        cancelled_ = true;
        Unload();
    };

    CentreOnScreen(&form1);
    cd::Form_Load();  // as VB loads a form before showing it
    Drive1.SetFocus();
}

cd::~cd() = default;

void cd::Form_Load() {
    File1.SetPattern("*.bmp");
    const cdfilter::FileTypes types = cdfilter::ReadFilter(cdfilter::FilterText);
    if (types.hasText) {
        Combo1.SetText(types.text);
    }
    for (const std::string& description : types.descriptions) {
        Combo1.AddItem(description);
    }
    Combo1.SetListIndex(-1);  // the description shows; no entry is chosen yet
    if (types.hasText) {
        Combo1.SetText(types.text);
    }
    patterns_ = types.patterns;
    form1_.SetEnabled(false);
}

void cd::Combo1_Click(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < patterns_.size()) {
        File1.SetPattern(patterns_[static_cast<std::size_t>(index)]);
    }
}

void cd::Drive1_Change() {
    Dir1.SetPath(folders_.CurDir(Drive1.Drive()));  // the folder last current there
    FileName.SetText(Drive1.Drive());
}

void cd::Dir1_Change() {
    File1.SetPath(Dir1.Path());
    FileName.SetText(Dir1.Path());
}

void cd::File1_Click() {
    // Plain joining: a file in a root folder gets a doubled separator, which every system
    // accepts.
    FileName.SetText(Dir1.Path() + kSeparator + File1.FileName());
}

void cd::File1_DblClick() {
    File1_Click();
    Unload();
}

void cd::Form_Unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    if (!cancelled_) {
        (void)folders_.ChDir(Dir1.Path());  // a folder that is gone leaves things as they were
    }
    form1_.SetEnabled(true);
    if (!cancelled_ && !FileName.Text().empty()) {
        load_(FileName.Text());
    }
    if (closed_) {
        closed_();
    }
}
