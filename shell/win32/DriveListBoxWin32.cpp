// SPDX-License-Identifier: GPL-3.0-or-later
// PLACEHOLDER until the drive list lands.
#include "shell/controls/DriveListBox.h"
#include "shell/win32/Win32Window.h"

DriveListBox::DriveListBox(Control& parent, const std::vector<std::string>& /*drives*/)
    : Control(
          win32::Handle(win32::CreateChild(&parent, L"COMBOBOX", WS_VISIBLE | CBS_DROPDOWNLIST))) {}
std::vector<std::string> DriveListBox::SystemDrives() {
    return {"C:\\"};
}
std::string DriveListBox::DriveHolding(const std::vector<std::string>& drives,
                                       const std::string& path) {
    for (const auto& d : drives)
        if (path.rfind(d, 0) == 0)
            return d;
    return {};
}
std::string DriveListBox::Drive() const {
    return "C:\\";
}
void DriveListBox::ShowDriveOf(const std::string&) {}
