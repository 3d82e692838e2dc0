// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mMain.h"

#include "shell/mConvert.h"
#include "shell/mDeclare.h"
#include "shell/mSkin.h"

namespace mMain {

std::string CommandLineText(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        joined += (i == 0 ? "" : " ") + arguments[i];
    }
    if (joined.empty()) {
        return joined;
    }
    return '"' + joined + '"';
}

Program::Program(Dialogs& dialogs, const std::string& commandLine)
    : form1(dialogs, commandLine), platform(form1), platformInUse(platform) {}

std::unique_ptr<Program> Main(Dialogs& dialogs, const std::string& commandLine) {
    // Load form1: its Load handler runs before the window is shaped or shown.
    auto program = std::make_unique<Program>(dialogs, commandLine);
    Form1& form1 = program->form1;
    form1.Form_Load();

    // Read once: the skin dresses the window, gives its shape and, where the system draws
    // icons at run time, makes the icon.
    const Picture skin = LoadSkin();
    form1.pic.SetPicture(skin);
    SetProgramIcon(skin);
    mDeclare::HRGN region = mConvert::RegionFromPicture(form1.pic, TransparentColor);
    mDeclare::SetWindowRgn(form1.hWnd(), region, true);  // the window owns it now

    form1.CentreOnScreen();
    form1.Show();
    form1.ShowPhone();
    return program;
}

}  // namespace mMain
