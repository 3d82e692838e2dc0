// SPDX-License-Identifier: GPL-3.0-or-later
// DirListBox on Win32: a LISTBOX of the open folder's chain from its root, each entry two
// spaces further in, then its subfolders at the next depth; each drawn with the system's open
// or closed folder before its name.
#include "shell/win32/Win32Window.h"  // first: it orders windows.h after the runtime's headers

#include <shellapi.h>

#include <algorithm>
#include <map>
#include <vector>

#include "shell/controls/DirListBox.h"

using win32::Of;

namespace {

struct Folders {
    std::wstring path;                // the open folder, absolute
    std::vector<std::wstring> shown;  // each entry's folder, in the list's order
    std::size_t chain = 0;            // entries from the root to the open folder
};

constexpr int kIconSize = 16;
constexpr int kIndent = 4;  // pixels for each of an entry's leading spaces: 8 a depth

// The shell's small folder icon, as it shows any folder: no folder is looked at.
HICON ShellFolderIcon(UINT open) {
    SHFILEINFOW info{};
    return ::SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                            SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES | open) != 0
               ? info.hIcon
               : nullptr;
}

// The system's small folder icon, loaded once for the run; null where it has none.
HICON FolderIcon(bool open) {
    static const HICON closedIcon = ShellFolderIcon(0);
    static const HICON openIcon = ShellFolderIcon(SHGFI_OPENICON);
    return open ? openIcon : closedIcon;
}

std::map<::HWND, Folders>& Lists() {
    static std::map<::HWND, Folders> lists;
    return lists;
}

Folders* FoldersOf(::HWND list) {
    const auto found = Lists().find(list);
    return found != Lists().end() ? &found->second : nullptr;
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The length of the path's root: "C:\", "\\server\share\" or a lone "\".
std::size_t RootLength(const std::wstring& path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        std::size_t end = 2;
        for (int part = 0; part < 2 && end < path.size(); ++part) {
            while (end < path.size() && !IsSeparator(path[end])) {
                ++end;
            }
            if (end < path.size()) {
                ++end;
            }
        }
        return end;
    }
    if (path.size() >= 2 && path[1] == L':') {
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    }
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

// The folder made absolute and clean, with no separator at its end but a root's.
std::wstring FullFolder(const std::wstring& folder) {
    std::wstring full = win32::FullPath(folder.empty() ? std::wstring(L".") : folder);
    while (full.size() > RootLength(full) && IsSeparator(full.back())) {
        full.pop_back();
    }
    return full;
}

std::wstring Lower(std::wstring text) {
    if (!text.empty()) {
        ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

// The folder's subfolders but hidden ones, by name with letter case ignored: none when it
// cannot be read.
std::vector<std::wstring> Subfolders(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + (IsSeparator(folder.back()) ? L"*" : L"\\*");
    // A drive with no disk in it is one that cannot be read, not a box asking for the disk.
    DWORD errorMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &errorMode);
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchLimitToDirectories, nullptr, 0);
    ::SetThreadErrorMode(errorMode, nullptr);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0 && name != L"." &&
            name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search, &found) != FALSE);
    ::FindClose(search);
    std::stable_sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring lowerA = Lower(a);
        const std::wstring lowerB = Lower(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    });
    return names;
}

void Add(::HWND list, Folders& folders, std::size_t depth, const std::wstring& name,
         const std::wstring& folder) {
    const std::wstring text = std::wstring(depth * 2, L' ') + name;
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));  // NOLINT
    folders.shown.push_back(folder);
}

void Fill(::HWND list, Folders& folders) {
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    folders.shown.clear();

    // The chain from the root down to the open folder, each one step further in.
    const std::wstring& path = folders.path;
    std::size_t end = RootLength(path);
    std::wstring folder = path.substr(0, end);
    std::size_t depth = 0;
    Add(list, folders, depth++, folder, folder);
    while (end < path.size()) {
        const std::size_t next = std::min(path.find(L'\\', end), path.size());
        if (next > end) {
            if (!folder.empty() && !IsSeparator(folder.back())) {
                folder += L'\\';
            }
            folder += path.substr(end, next - end);
            Add(list, folders, depth++, path.substr(end, next - end), folder);
        }
        end = next + 1;
    }
    folders.chain = folders.shown.size();
    ::SendMessageW(list, LB_SETCURSEL, folders.chain - 1, 0);

    const std::wstring within = IsSeparator(path.back()) ? path : path + L'\\';
    for (const std::wstring& name : Subfolders(path)) {
        Add(list, folders, depth, name, within + name);
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

// An entry: the folder icon at its depth, then its name, in the selection's colours if chosen.
void Draw(const DRAWITEMSTRUCT& item, const Folders& folders) {
    const bool chosen = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == static_cast<UINT>(-1)) {
        return;  // an empty list with the focus
    }
    const auto length = ::SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(
        ::SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID,
                       reinterpret_cast<LPARAM>(text.data())),  // NOLINT: the message's type
        0)));
    const std::size_t spaces = std::min(text.find_first_not_of(L' '), text.size());
    RECT place = item.rcItem;
    place.left += 2 + static_cast<int>(spaces) * kIndent;
    const int height = place.bottom - place.top;
    if (HICON icon = FolderIcon(item.itemID < folders.chain)) {
        ::DrawIconEx(item.hDC, place.left, place.top + (height - kIconSize) / 2, icon, kIconSize,
                     kIconSize, 0, nullptr, DI_NORMAL);
    }
    place.left += kIconSize + 3;
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawTextW(item.hDC, text.c_str() + spaces, static_cast<int>(text.size() - spaces), &place,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((item.itemState & ODS_FOCUS) != 0) {
        ::DrawFocusRect(item.hDC, &item.rcItem);
    }
}

}  // namespace

DirListBox::DirListBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(&parent, L"LISTBOX",
                                               WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                                                   LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED |
                                                   LBS_HASSTRINGS,
                                               WS_EX_CLIENTEDGE))) {
    ::HWND list = Of(*this);
    if (list == nullptr) {
        return;
    }
    Lists()[list];
    // Room for the icon, or for the text where the font is taller.
    TEXTMETRICW metrics{};
    if (HDC dc = ::GetDC(list)) {
        const auto font = reinterpret_cast<HGDIOBJ>(  // NOLINT: the message answers the font
            ::SendMessageW(list, WM_GETFONT, 0, 0));
        const HGDIOBJ before = ::SelectObject(dc, font);
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, before);
        ::ReleaseDC(list, dc);
    }
    ::SendMessageW(list, LB_SETITEMHEIGHT, 0, std::max<LONG>(kIconSize, metrics.tmHeight) + 1);
    win32::OnDestroyed(list, [list] { Lists().erase(list); });
    win32::AddHandler(
        list, [this, list](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_DRAWITEM + win32::kReflected) {
                if (const Folders* folders = FoldersOf(list)) {
                    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),  // NOLINT: its type
                         *folders);
                }
                return TRUE;
            }
            if (message == WM_COMMAND + win32::kReflected && HIWORD(wParam) == LBN_DBLCLK) {
                const auto index = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
                const Folders* folders = FoldersOf(list);
                if (folders != nullptr && index >= 0 &&
                    static_cast<std::size_t>(index) < folders->shown.size()) {
                    SetPath(win32::Utf8(folders->shown[static_cast<std::size_t>(index)]));
                }
                return 0;
            }
            return std::nullopt;
        });
}

std::string DirListBox::Path() const {
    const Folders* folders = FoldersOf(Of(*this));
    return folders != nullptr ? win32::Utf8(folders->path) : std::string();
}

void DirListBox::SetPath(const std::string& path) {
    ::HWND list = Of(*this);
    Folders* folders = FoldersOf(list);
    if (folders == nullptr) {
        return;
    }
    const std::wstring full = FullFolder(win32::Wide(path));
    if (full == folders->path) {
        return;
    }
    folders->path = full;
    Fill(list, *folders);
    if (Change) {
        Change();
    }
}
