// SPDX-License-Identifier: GPL-3.0-or-later
// X11 and Wayland: the scan code is the xkb key code, the evdev code plus 8.
#include "shell/qt/PhysicalKey.h"

int PhysicalLetter(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) {
    (void)nativeVirtualKey;  // the keysym, which follows the layout
    // The three letter rows and the evdev code of each row's first key.
    struct Row {
        const char* letters;
        std::uint32_t first;
    };
    constexpr Row kRows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
    constexpr std::uint32_t kEvdevToXkb = 8;
    for (const Row& row : kRows) {
        for (std::uint32_t i = 0; row.letters[i] != '\0'; ++i) {
            if (nativeScanCode == row.first + i + kEvdevToXkb) {
                return row.letters[i];
            }
        }
    }
    return 0;
}
