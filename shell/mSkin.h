// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/controls/Picture.h"

// The skin and the icon, as each system keeps its resources (mSkinQt.cpp, mSkinWin32.cpp).
namespace mMain {

// Bitmap 103, the phone on cyan; empty if the program's resources lack it.
[[nodiscard]] Picture LoadSkin();
// Where the icon is drawn at run time (Qt), it is drawn from the skin; the Windows program
// carries its icon as resource 1.
void SetProgramIcon(const Picture& skin);

}  // namespace mMain
