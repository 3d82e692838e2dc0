// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the virtual-key codes of the letter keys are 'A' to 'Z' in every non-Latin layout.
#include "shell/qt/PhysicalKey.h"

int PhysicalLetter(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) {
    (void)nativeScanCode;
    return nativeVirtualKey >= 'A' && nativeVirtualKey <= 'Z' ? int(nativeVirtualKey) : 0;
}
