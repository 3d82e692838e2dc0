// SPDX-License-Identifier: GPL-3.0-or-later
// FileListBox on Win32: a LISTBOX of the folder's files that match, matched (FilePatterns) and
// sorted by the runtime itself, as FindFirstFile's own patterns match the short names too.
#include "shell/win32/Win32Window.h"  // first: it orders windows.h after the runtime's headers

#include <algorithm>
#include <map>
#include <vector>

#include "shell/controls/FileListBox.h"
#include "shell/controls/FilePatterns.h"

using win32::Of;

namespace {

struct Listing {
    std::string path;
    std::string pattern = "*.*";
};

std::map<::HWND, Listing>& Lists() {
    static std::map<::HWND, Listing> lists;
    return lists;
}

Listing* ListingOf(::HWND list) {
    const auto found = Lists().find(list);
    return found != Lists().end() ? &found->second : nullptr;
}

std::wstring Lower(std::wstring text) {
    if (!text.empty()) {
        ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

// The text in UTF-16, which a wchar_t holds on Windows.
std::u16string Utf16(const std::wstring& text) {
    return {text.begin(), text.end()};
}

// The folder's files but hidden ones whose names match one of the patterns, by name with
// letter case ignored.
std::vector<std::wstring> MatchingFiles(const std::string& folder, const std::string& patterns) {
    const std::vector<std::u16string> wanted =
        filepatterns::Split(Utf16(Lower(win32::Wide(patterns))));
    std::vector<std::wstring> names;
    std::wstring search = win32::Wide(folder);
    search += search.back() == L'\\' || search.back() == L'/' ? L"*" : L"\\*";
    WIN32_FIND_DATAW found{};
    // A drive with no disk in it is one that cannot be read, not a box asking for the disk.
    DWORD errorMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &errorMode);
    HANDLE walk = ::FindFirstFileExW(search.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, 0);
    ::SetThreadErrorMode(errorMode, nullptr);
    if (walk == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) != 0) {
            continue;
        }
        const std::u16string lower = Utf16(Lower(found.cFileName));
        if (std::any_of(wanted.begin(), wanted.end(), [&lower](const std::u16string& pattern) {
                return filepatterns::Matches(pattern, lower);
            })) {
            names.emplace_back(found.cFileName);
        }
    } while (::FindNextFileW(walk, &found) != FALSE);
    ::FindClose(walk);
    std::stable_sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring lowerA = Lower(a);
        const std::wstring lowerB = Lower(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    });
    return names;
}

void Fill(::HWND list, const Listing& listing) {
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    if (!listing.path.empty()) {
        for (const std::wstring& name : MatchingFiles(listing.path, listing.pattern)) {
            ::SendMessageW(list, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(name.c_str()));  // NOLINT
        }
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

int Selected(::HWND list) {
    const auto index = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

bool IsMovingKey(WPARAM key) {
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
            return true;
        default:
            return false;
    }
}

}  // namespace

FileListBox::FileListBox(Control& parent)
    : Control(win32::Handle(win32::CreateChild(
          &parent, L"LISTBOX",
          WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
          WS_EX_CLIENTEDGE))) {
    ::HWND list = Of(*this);
    if (list == nullptr) {
        return;
    }
    Lists()[list];
    win32::OnDestroyed(list, [list] { Lists().erase(list); });
    win32::AddHandler(list,
                      [this, list](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                          if (message == WM_KEYDOWN && IsMovingKey(wParam) && Selected(list) < 0) {
                              // With nothing chosen a list box's first key only chooses the entry
                              // with the focus; the key moves on from it, as it does once one is
                              // chosen.
                              const auto caret = ::SendMessageW(list, LB_GETCARETINDEX, 0, 0);
                              ::SendMessageW(list, LB_SETCURSEL,
                                             static_cast<WPARAM>(std::max<LRESULT>(caret, 0)), 0);
                              return std::nullopt;
                          }
                          if (message != WM_COMMAND + win32::kReflected || Selected(list) < 0) {
                              return std::nullopt;
                          }
                          // A click, the arrows, Home, End and a typed letter all choose a file.
                          if (HIWORD(wParam) == LBN_SELCHANGE) {
                              if (Click) {
                                  Click();
                              }
                              return 0;
                          }
                          if (HIWORD(wParam) == LBN_DBLCLK) {
                              if (DblClick) {
                                  DblClick();
                              }
                              return 0;
                          }
                          return std::nullopt;
                      });
}

std::string FileListBox::Path() const {
    const Listing* listing = ListingOf(Of(*this));
    return listing != nullptr ? listing->path : std::string();
}

void FileListBox::SetPath(const std::string& path) {
    ::HWND list = Of(*this);
    if (Listing* listing = ListingOf(list)) {
        listing->path = path;
        Fill(list, *listing);
    }
}

std::string FileListBox::Pattern() const {
    const Listing* listing = ListingOf(Of(*this));
    return listing != nullptr ? listing->pattern : std::string();
}

void FileListBox::SetPattern(const std::string& pattern) {
    ::HWND list = Of(*this);
    if (Listing* listing = ListingOf(list)) {
        listing->pattern = pattern.empty() ? "*" : pattern;
        Fill(list, *listing);
    }
}

std::string FileListBox::FileName() const {
    ::HWND list = Of(*this);
    const int index = list != nullptr ? Selected(list) : -1;
    if (index < 0) {
        return {};
    }
    const auto length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) {
        return {};
    }
    std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(name.data()));  // NOLINT: its type
    name.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    return win32::Utf8(name);
}
