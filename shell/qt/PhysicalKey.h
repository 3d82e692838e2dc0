// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The Latin letter printed on a key of a US keyboard, from the key's native codes: the
// window's Ctrl shortcuts then act by the key's place, whatever layout is active (a
// Cyrillic one gives no Latin letter at all). 'A' to 'Z', or 0 for other keys.
[[nodiscard]] int PhysicalLetter(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey);
