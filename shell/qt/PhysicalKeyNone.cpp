// SPDX-License-Identifier: GPL-3.0-or-later
// Systems whose native key codes are not mapped here: the layout's own letter only.
#include "shell/qt/PhysicalKey.h"

int PhysicalLetter(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) {
    (void)nativeScanCode;
    (void)nativeVirtualKey;
    return 0;
}
