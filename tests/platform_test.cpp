// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "RecordingPlatform.h"
#include "core/module1/Module1.h"

namespace {

// A platform given for a shorter time (a test inside the program's run, a nested dialog)
// must hand the core back the one before it, not leave it pointing at one that has gone.
TEST(PlatformInUseTest, AnInnerPlatformGivesBackTheOuterOne) {
    fixture::RecordingPlatform outer;
    const Module1::PlatformInUse outerInUse(outer);
    {
        fixture::RecordingPlatform inner;
        const Module1::PlatformInUse innerInUse(inner);
        EXPECT_EQ(&Module1::CurrentPlatform(), &inner);
    }
    EXPECT_EQ(&Module1::CurrentPlatform(), &outer);
}

TEST(PlatformInUseDeathTest, TheCoreWithoutAPlatformStopsWithAMessage) {
    EXPECT_DEATH((void)Module1::CurrentPlatform(), "before a platform was set");
}

}  // namespace
