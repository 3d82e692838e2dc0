// SPDX-License-Identifier: GPL-3.0-or-later
// The resource library's own source: rcc compiles the skin and the icons in beside it.
#include "resources/ResourcePaths.h"
