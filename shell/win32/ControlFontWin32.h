// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/win32/Win32Window.h"  // first: it orders windows.h after the runtime's headers

#include "shell/controls/ControlFont.h"

// The font as described, at pointSize (a label draws its caption smaller to make it fit);
// the caller deletes it.
[[nodiscard]] HFONT CreateControlFont(const FontDescription& description, double pointSize);
// The font the window draws with: what WM_SETFONT gave it, else the desktop's dialog font.
[[nodiscard]] HFONT FontInUse(::HWND window);
