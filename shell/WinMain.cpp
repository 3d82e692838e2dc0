// SPDX-License-Identifier: GPL-3.0-or-later
// Pelmora: turns a 72×28 one-bit bitmap and a short text into a stored picture message.
// The start-up on Windows, whose window stands on user32, gdi32 and comctl32.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "core/Translate.h"
#include "shell/ProgramArguments.h"
#include "shell/StartOptions.h"
#include "shell/mMain.h"
#include "shell/win32/DialogsWin32.h"
#include "shell/win32/Win32Window.h"

namespace {

// A window program has no console: --help and --version typed in one print into it, unless
// their output already goes somewhere (a file, a pipe).
void PrintIntoStartingConsole() {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) &&
        ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
        (void)std::freopen("CONOUT$", "w", stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    pelmora::StartTranslations();
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    if (arguments.size() == 1 && arguments.front().rfind("-", 0) == 0) {
        PrintIntoStartingConsole();
    }
    if (const auto answered = AnswerStartOptions(arguments)) {
        return *answered;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    Win32Dialogs dialogs;
    const auto program = mMain::Main(dialogs, mMain::CommandLineText(arguments));
    return win32::RunMessageLoop();
}
