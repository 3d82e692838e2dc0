// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace Module1 {
namespace {
// Keeps one shared pointer to the platform in use; each PlatformInUse saves the pointer it finds
// and restores it when destroyed, so nested guards must end in reverse order.
Platform* current = nullptr;
}

PlatformInUse::PlatformInUse(Platform& platform) : previous_(current) {
    current = &platform;
}

PlatformInUse::~PlatformInUse() {
    current = previous_;
}

Platform& CurrentPlatform() {
    if (current == nullptr) {
        std::fputs("pelmora: the core was used before a platform was set\n", stderr);
        std::abort();
    }
    return *current;
}

}  // namespace Module1
