// SPDX-License-Identifier: GPL-3.0-or-later
// The window checks' eyes on Win32 boxes, which a screenshot cannot read: run under the same
// wineserver as the program, it prints as UTF-8 JSON the visible top-level windows of the
// desktop, each with its title, class, process's file name and rectangle, and every child
// window below it with its class, text, rectangle and, for list and combo boxes, their items.
//
// usage: wintexts [--exe NAME]: with --exe, only the windows of processes whose file name is
// NAME, in any case.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tlhelp32.h>
#include <wchar.h>

enum { kWaitMs = 2000 };  // a window that takes longer to answer is reported without its text

static const wchar_t* onlyExe;
static int firstWindow = 1;

// The file name of the process pid, from the system's process list.
static int ProcessName(DWORD pid, wchar_t* name, size_t size) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry;
    int found = 0;
    entry.dwSize = sizeof entry;
    name[0] = L'\0';
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == pid) {
            wcsncpy(name, entry.szExeFile, size - 1);
            name[size - 1] = L'\0';
            found = 1;
        }
    }
    CloseHandle(snapshot);
    return found;
}

// A UTF-16 text as a JSON string in UTF-8.
static void PrintString(const wchar_t* text, int length) {
    putchar('"');
    for (int i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == L'"' || c == L'\\') {
            printf("\\%c", (char)c);
        } else if (c < 0x20) {
            printf("\\u%04x", (unsigned)c);
        } else {
            char bytes[8];
            int n = 1;
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
                n = 2;  // a surrogate pair is one character
            }
            const int written =
                WideCharToMultiByte(CP_UTF8, 0, text + i, n, bytes, sizeof bytes, NULL, NULL);
            fwrite(bytes, 1, (size_t)written, stdout);
            i += n - 1;
        }
    }
    putchar('"');
}

// The window's text as WM_GETTEXT gives it, which reaches an edit's own buffer in another
// process where GetWindowText would read only the window's caption.
static void PrintText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &length)) {
        printf("null");
        return;
    }
    wchar_t* text = calloc(length + 1, sizeof *text);
    DWORD_PTR got = 0;
    if (text == NULL || !SendMessageTimeoutW(window, WM_GETTEXT, length + 1, (LPARAM)text,
                                             SMTO_ABORTIFHUNG, kWaitMs, &got)) {
        free(text);
        printf("null");
        return;
    }
    PrintString(text, (int)got);
    free(text);
}

static void PrintRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    printf("\"rect\": [%ld, %ld, %ld, %ld]", r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A list or combo box's items, or null where they hold no texts (owner-drawn without strings).
static void PrintItems(HWND window, int combo) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const int ownerDrawn = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                                 : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    const int strings = combo ? (style & CBS_HASSTRINGS) != 0 : (style & LBS_HASSTRINGS) != 0;
    const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT textLength = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
    const UINT selection = combo ? CB_GETCURSEL : LB_GETCURSEL;
    DWORD_PTR n = 0;
    DWORD_PTR chosen = 0;
    if (ownerDrawn && !strings) {
        printf(", \"items\": null");
        return;
    }
    SendMessageTimeoutW(window, count, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &n);
    SendMessageTimeoutW(window, selection, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &chosen);
    printf(", \"selected\": %d, \"items\": [", (int)(LRESULT)chosen);
    for (int i = 0; i < (int)(LRESULT)n; ++i) {
        DWORD_PTR length = 0;
        SendMessageTimeoutW(window, textLength, (WPARAM)i, 0, SMTO_ABORTIFHUNG, kWaitMs, &length);
        if ((LRESULT)length < 0) {
            length = 0;
        }
        wchar_t* text = calloc(length + 1, sizeof *text);
        DWORD_PTR got = 0;
        if (text != NULL) {
            SendMessageTimeoutW(window, getText, (WPARAM)i, (LPARAM)text, SMTO_ABORTIFHUNG, kWaitMs,
                                &got);
        }
        printf("%s", i > 0 ? ", " : "");
        PrintString(text != NULL ? text : L"", (LRESULT)got > 0 ? (int)got : 0);
        free(text);
    }
    printf("]");
}

static int firstChild;

static BOOL CALLBACK PrintChild(HWND window, LPARAM unused) {
    (void)unused;
    wchar_t name[256];
    GetClassNameW(window, name, 256);
    printf("%s\n    {\"class\": ", firstChild ? "" : ",");
    firstChild = 0;
    PrintString(name, (int)wcslen(name));
    printf(", \"id\": %d, \"visible\": %s, \"text\": ", GetDlgCtrlID(window),
           IsWindowVisible(window) ? "true" : "false");
    PrintText(window);
    printf(", ");
    PrintRect(window);
    if (_wcsicmp(name, L"ComboBox") == 0) {
        PrintItems(window, 1);
    } else if (_wcsicmp(name, L"ListBox") == 0 || _wcsicmp(name, L"ComboLBox") == 0) {
        PrintItems(window, 0);
    }
    printf("}");
    return TRUE;
}

static BOOL CALLBACK PrintTopLevel(HWND window, LPARAM unused) {
    (void)unused;
    DWORD pid = 0;
    wchar_t exe[MAX_PATH];
    wchar_t name[256];
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    GetWindowThreadProcessId(window, &pid);
    ProcessName(pid, exe, MAX_PATH);
    if (onlyExe != NULL && _wcsicmp(exe, onlyExe) != 0) {
        return TRUE;
    }
    GetClassNameW(window, name, 256);
    printf("%s\n  {\"title\": ", firstWindow ? "" : ",");
    firstWindow = 0;
    PrintText(window);
    printf(", \"class\": ");
    PrintString(name, (int)wcslen(name));
    printf(", \"exe\": ");
    PrintString(exe, (int)wcslen(exe));
    printf(", \"pid\": %lu, \"enabled\": %s, ", pid, IsWindowEnabled(window) ? "true" : "false");
    PrintRect(window);
    printf(", \"children\": [");
    firstChild = 1;
    EnumChildWindows(window, PrintChild, 0);
    printf("]}");
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && wcscmp(argv[i], L"--exe") == 0) {
            onlyExe = argv[i + 1];
        } else {
            fputs("usage: wintexts [--exe NAME]\n", stderr);
            return 2;
        }
    }
    printf("[");
    EnumWindows(PrintTopLevel, 0);
    printf("\n]\n");
    fflush(stdout);
    return 0;
}
