// SPDX-License-Identifier: GPL-3.0-or-later
// CurrentFolders on Win32: the current drive's folder is the process's current directory;
// another drive's is kept here and in its "=D:" variable, where the system's drive-relative
// paths ("D:name") and cmd look for it, so changing it never changes the current drive.
#include "shell/win32/Win32Window.h"  // first: it orders windows.h after the runtime's headers

#include <cctype>

#include "shell/controls/CurrentFolders.h"
#include "shell/controls/DriveListBox.h"

namespace {

std::wstring CurrentDirectory() {
    std::wstring current(::GetCurrentDirectoryW(0, nullptr), L'\0');
    current.resize(::GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
    return current;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Records folder as the current folder of its drive, when that is a drive letter's root, as
// the C runtime's _chdir does.
void SetDriveVariable(const std::string& drive, const std::wstring& folder) {
    if (drive.size() == 3 && drive[1] == ':' && drive[2] == '\\') {
        const std::wstring name{
            L'=', static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(drive[0]))), L':'};
        ::SetEnvironmentVariableW(name.c_str(), folder.c_str());
    }
}

}  // namespace

CurrentFolders::CurrentFolders(std::vector<std::string> drives) : drives_(std::move(drives)) {}

const std::vector<std::string>& CurrentFolders::drives() {
    if (!drives_) {
        drives_ = DriveListBox::SystemDrives();
    }
    return *drives_;
}

std::string CurrentFolders::currentDrive() {
    return DriveListBox::DriveHolding(drives(), win32::Utf8(CurrentDirectory()));
}

std::string CurrentFolders::CurDir(const std::string& drive) {
    if (drive == currentDrive()) {
        return win32::Utf8(CurrentDirectory());
    }
    const auto kept = folders_.find(drive);
    const std::string folder = kept != folders_.end() ? kept->second : std::string();
    return !folder.empty() && IsFolder(win32::Wide(folder)) ? folder : drive;
}

bool CurrentFolders::ChDir(const std::string& folder) {
    const std::wstring full = win32::FullPath(win32::Wide(folder));
    const std::string drive = DriveListBox::DriveHolding(drives(), win32::Utf8(full));
    if (drive == currentDrive()) {
        if (::SetCurrentDirectoryW(full.c_str()) == FALSE) {
            return false;
        }
        SetDriveVariable(drive, CurrentDirectory());
        return true;
    }
    folders_[drive] = win32::Utf8(full);
    SetDriveVariable(drive, full);
    return true;
}
