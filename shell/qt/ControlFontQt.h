// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

#include "shell/controls/ControlFont.h"

// The Qt font for a description: the family by name, so the system's own substitute stands
// in where it has no such family; an OEM character set asks for a fixed-pitch substitute.
[[nodiscard]] QFont ToQFont(const FontDescription& description);
