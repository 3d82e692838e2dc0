// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "BmpFixture.h"
#include "RecordingPlatform.h"
#include "core/module1/Module1.h"

namespace fixture {

// Every core test starts from a freshly started program: template built, no picture, the
// text never assigned, and an empty folder as the current directory.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        inUse_.emplace(platform);
        Module1::ImageData.clear();
        Module1::SmsText.reset();
        Module1::SmsUnicode.reset();
        Module1::BuildTemplate();
        cwd_.emplace(dir.path());
    }
    void TearDown() override {
        cwd_.reset();
        inUse_.reset();
    }

    // Writes a BMP fixture into the test folder and returns its path.
    std::filesystem::path Bmp(const std::string& name, const std::string& bytes) {
        const auto path = dir.path() / name;
        WriteFile(path, bytes);
        return path;
    }

    RecordingPlatform platform;
    TempDir dir;

private:
    std::optional<ScopedCurrentDir> cwd_;
    std::optional<Module1::PlatformInUse> inUse_;
};

}  // namespace fixture
