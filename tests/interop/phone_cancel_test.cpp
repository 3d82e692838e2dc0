// SPDX-License-Identifier: GPL-3.0-or-later
// A phone call cancelled from another thread: between parts with gammu's dummy phone, where
// exactly the parts before the cancel arrive, and within a part with a modem that never
// answers (a pseudo-terminal), which gammu stops at once instead of after its time-outs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BmpFixture.h"
#include "core/StoredMessage.h"
#include "core/phone/Phone.h"

namespace {

namespace fs = std::filesystem;
using pelmora::phone::Cancel;

enum class Call { Store, Send };

struct CancelCase {
    const char* name;
    Call call;
    int cancelAfter;      // parts done when Cancel comes: 0 is before the call
    const char* message;  // the failure's start, or "" for a call that finishes
    int arrived;          // parts stored, or handed to gammu to send
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class PhoneCancelTest : public ::testing::TestWithParam<CancelCase> {
protected:
    void SetUp() override {
        // A home of the test's own, though the calls name their configuration.
        setenv("HOME", dir_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_.path() / ".config").c_str(), 1);
    }
    [[nodiscard]] std::string Configuration(const std::string& device,
                                            const std::string& connection) const {
        const fs::path rc = dir_.path() / "gammurc";
        std::ofstream(rc) << "[gammu]\ndevice = " << device << "\nconnection = " << connection
                          << "\nmodel = " << (connection == "none" ? "dummy" : "")
                          << "\nlogfile = " << (dir_.path() / "gammu.log").string()
                          << "\nlogformat = textall\n";
        return rc.string();
    }
    [[nodiscard]] std::string Log() const {
        return fs::exists(dir_.path() / "gammu.log") ? fixture::ReadFile(dir_.path() / "gammu.log")
                                                     : "";
    }
    [[nodiscard]] fs::path Phone() const { return dir_.path() / "phone"; }

    fixture::TempDir dir_;
};

TEST_P(PhoneCancelTest, OnlyThePartsBeforeTheCancelArrive) {
    const CancelCase& c = GetParam();
    fs::create_directories(Phone());
    const pelmora::phone::Setup setup{Configuration(Phone().string(), "none"), 0};
    Cancel cancel;
    if (c.cancelAfter == 0) {
        cancel.Request();
    }
    const pelmora::phone::PartDone done = [&](int part, int, int) {
        if (part == c.cancelAfter) {
            cancel.Request();
        }
    };
    std::string failure;
    if (c.call == Call::Store) {
        const auto stored =
            pelmora::phone::Store(setup, pelmora::kTemplateBytes, std::nullopt, done, &cancel);
        failure = stored ? "" : pelmora::Describe(stored.failure());
        int parts = 0;
        if (fs::exists(Phone() / "sms" / "1")) {
            for ([[maybe_unused]] const auto& entry :
                 fs::directory_iterator(Phone() / "sms" / "1")) {
                ++parts;
            }
        }
        EXPECT_EQ(parts, c.arrived);
    } else {
        const auto to = pelmora::ParseSendingNumber("+441234567890", "the recipient");
        ASSERT_TRUE(to);
        const auto sent = pelmora::phone::Send(setup, pelmora::kTemplateBytes, to.value(),
                                               std::nullopt, done, &cancel);
        failure = sent ? "" : pelmora::Describe(sent.failure());
        EXPECT_EQ(Count(Log(), "SMS Submit"), c.arrived);
    }
    EXPECT_EQ(failure.substr(0, std::string(c.message).size()), c.message) << failure;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PhoneCancelTest,
    ::testing::Values(
        CancelCase{"store_cancelled_before_it_starts", Call::Store, 0,
                   "cancelled before connecting to the phone. Nothing was stored.", 0},
        CancelCase{"store_cancelled_after_part_1", Call::Store, 1,
                   "cancelled before part 2 of 3. Part 1 is stored at location 1; delete it on "
                   "the phone",
                   1},
        CancelCase{"store_cancelled_after_part_2", Call::Store, 2,
                   "cancelled before part 3 of 3. Parts 1 and 2 are stored at locations 1, 2; "
                   "delete them on the phone",
                   2},
        CancelCase{"store_cancelled_after_the_last_part_is_done", Call::Store, 3, "", 3},
        CancelCase{"send_cancelled_before_it_starts", Call::Send, 0,
                   "cancelled before connecting to the phone. Nothing went out.", 0},
        CancelCase{"send_cancelled_after_part_1", Call::Send, 1,
                   "cancelled before part 2 of 3. Part 1 went out with message reference 255; "
                   "it is not sent again.",
                   1},
        CancelCase{"send_cancelled_after_part_2", Call::Send, 2,
                   "cancelled before part 3 of 3. Parts 1 and 2 went out with message "
                   "references 255, 255; they are not sent again.",
                   2}),
    [](const auto& row) { return std::string(row.param.name); });

// A modem that takes the connection and never answers: gammu would wait out its time-outs
// (some 30 seconds); a cancel stops it within a moment.
TEST_F(PhoneCancelTest, SilentModemIsAbortedWhileConnecting) {
    const int modem = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(modem, 0);
    ASSERT_EQ(grantpt(modem), 0);
    ASSERT_EQ(unlockpt(modem), 0);
    const pelmora::phone::Setup setup{Configuration(ptsname(modem), "at"), 0};
    Cancel cancel;
    std::thread user([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cancel.Request();
    });
    const auto start = std::chrono::steady_clock::now();
    const auto stored =
        pelmora::phone::Store(setup, pelmora::kTemplateBytes, std::nullopt, nullptr, &cancel);
    const auto took = std::chrono::steady_clock::now() - start;
    user.join();
    close(modem);
    ASSERT_FALSE(stored);
    EXPECT_EQ(pelmora::Describe(stored.failure()),
              "cancelled while connecting to the phone. Nothing was stored.");
    EXPECT_LT(took, std::chrono::seconds(10));
}

}  // namespace
