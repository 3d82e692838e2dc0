// SPDX-License-Identifier: GPL-3.0-or-later
// DriveListBox on Win32: a drop-down COMBOBOX of the drive letters' roots, "C:\" as
// GetLogicalDriveStrings names them.
#include "shell/win32/Win32Window.h"  // first: it orders windows.h after the runtime's headers

#include <algorithm>
#include <map>

#include "shell/controls/DriveListBox.h"

using win32::Of;

namespace {

constexpr int kDroppedHeight = 160;  // pixels: the closed box and eight drives below it

// The entry the lists show, per drive list: Change fires only when the user leaves it.
std::map<::HWND, int>& Shown() {
    static std::map<::HWND, int> shown;
    return shown;
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring ItemText(::HWND list, int index) {
    const auto length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(text.data()));  // NOLINT: its type
    text.resize(got == CB_ERR ? 0 : static_cast<std::size_t>(got));
    return text;
}

int Chosen(::HWND list) {
    const auto index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

}  // namespace

DriveListBox::DriveListBox(Control& parent, const std::vector<std::string>& drives)
    : Control(win32::Handle(win32::CreateChild(
          &parent, L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST))) {
    ::HWND list = Of(*this);
    if (list == nullptr) {
        return;
    }
    for (const std::string& drive : drives) {
        ::SendMessageW(list, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(win32::Wide(drive).c_str()));  // NOLINT: its type
    }
    Shown()[list] = -1;
    win32::OnDestroyed(list, [list] { Shown().erase(list); });
    win32::AddHandler(
        list, [this, list](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_WINDOWPOSCHANGING) {
                // A combo box's height holds its dropped list: the form gives the closed one's.
                // The box then sets its own height back to the closed one's, without moving.
                auto* place = reinterpret_cast<WINDOWPOS*>(lParam);  // NOLINT: the message's type
                if ((place->flags & (SWP_NOSIZE | SWP_NOMOVE)) == 0) {
                    place->cy = std::max(place->cy, kDroppedHeight);
                }
                return std::nullopt;
            }
            if (message != WM_COMMAND + win32::kReflected) {
                return std::nullopt;
            }
            // Walking the dropped list changes nothing until it closes on a drive; the keys of the
            // closed box choose one at once.
            const bool picked = HIWORD(wParam) == CBN_CLOSEUP ||
                                (HIWORD(wParam) == CBN_SELCHANGE &&
                                 ::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) == 0);
            const int chosen = Chosen(list);
            if (picked && chosen >= 0 && chosen != Shown()[list]) {
                Shown()[list] = chosen;
                if (Change) {
                    Change();
                }
            }
            return std::nullopt;
        });
}

std::vector<std::string> DriveListBox::SystemDrives() {
    std::wstring roots(::GetLogicalDriveStringsW(0, nullptr), L'\0');
    roots.resize(::GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data()));
    std::vector<std::wstring> wide;
    for (std::size_t start = 0; start < roots.size();) {
        const std::size_t end = std::min(roots.find(L'\0', start), roots.size());
        if (end > start) {
            wide.push_back(roots.substr(start, end - start));
        }
        start = end + 1;
    }
    std::sort(wide.begin(), wide.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                      static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::vector<std::string> drives;
    drives.reserve(wide.size());
    for (const std::wstring& root : wide) {
        drives.push_back(win32::Utf8(root));
    }
    return drives;
}

std::string DriveListBox::DriveHolding(const std::vector<std::string>& drives,
                                       const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const std::wstring full = win32::FullPath(win32::Wide(path));
    std::string best;
    std::size_t bestLength = 0;
    for (const std::string& drive : drives) {
        const std::wstring root = win32::Wide(drive);
        if (root.empty() || root.size() > full.size() ||
            !SameIgnoringCase(std::wstring_view(full).substr(0, root.size()), root)) {
            continue;
        }
        // A root ends at a separator: "C:\Data" does not hold "C:\Database".
        const bool whole = root.back() == L'\\' || root.back() == L'/' ||
                           full.size() == root.size() || full[root.size()] == L'\\';
        if (whole && root.size() > bestLength) {
            best = drive;
            bestLength = root.size();
        }
    }
    return best;
}

std::string DriveListBox::Drive() const {
    ::HWND list = Of(*this);
    return list != nullptr ? win32::Utf8(ItemText(list, Chosen(list))) : std::string();
}

void DriveListBox::ShowDriveOf(const std::string& path) {
    ::HWND list = Of(*this);
    if (list == nullptr) {
        return;
    }
    std::vector<std::string> drives;
    const auto count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    drives.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        drives.push_back(win32::Utf8(ItemText(list, i)));
    }
    const std::string drive = DriveHolding(drives, path);
    const auto found = std::find(drives.begin(), drives.end(), drive);
    const int index =
        drive.empty() || found == drives.end() ? -1 : static_cast<int>(found - drives.begin());
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);  // sends no notification
    Shown()[list] = index;
}
