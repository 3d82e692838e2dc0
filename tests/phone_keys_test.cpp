// SPDX-License-Identifier: GPL-3.0-or-later
// The window's F5 and F6 on the core's recording platform, with gammu's dummy driver as the
// phone behind the default configuration (a ~/.gammurc in a home of the test's own).
#include <gammu.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "CoreTest.h"
#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "windows/form1/PhoneKeys.h"

namespace {

namespace fs = std::filesystem;

// Runs StoreInPhone and SendThroughPhone in a temporary home directory and judges them by the
// message boxes, the prompts, the files in the dummy phone's inbox and gammu's log. The fixture
// redirects the environment in SetUp; a test then writes a configuration if it wants one, loads a
// picture and text into Module1, and only then presses the key. The environment, Module1 and the
// recording platform are shared state, so this order matters. A last group reads the stored parts
// back through gammu and compares them with the file that ConvertToSmo writes.
enum class Key { F5, F6 };
// None leaves the home without a .gammurc, Dummy writes one that names the dummy phone, and
// FifoConfiguration puts a named pipe in its place.
enum class Phone { None, Dummy, FifoConfiguration };

struct KeyCase {
    const char* name;
    bool picture;
    Phone phone;
    Key key;
    std::vector<std::string> answers;  // to the number's input box; none is Cancel
    std::string message;               // the one box's start, or "" for none
    bool asked;                        // whether the number was asked for
    int stored;                        // parts in the dummy phone's inbox afterwards
    int sent;                          // parts gammu handed the dummy phone to send
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

// Keeps an environment variable for the test's run and puts it back.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive this object; the string
    // literals used here do.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied into a string before Set runs, because the pointer from
            // getenv may become invalid once setenv or unsetenv changes the variable.
            old_ = old;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // No value means the variable is removed, which is different from setting it to an empty
    // string. The destructor relies on this to restore a variable that did not exist before.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// A program with a home of its own, where a ~/.gammurc can name a dummy phone.
class PhoneKeysFixture : public fixture::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        home_ = dir.path() / "home";
        phone_ = home_ / "phone";
        // Creates home_ as well, since it is the parent of phone_.
        fs::create_directories(phone_);
        // The optionals let the variables be set only now, when the path is known; emplace builds
        // them in place, as a ScopedVariable cannot be copied.
        homeVar_.emplace("HOME", home_.string());
        // A value inherited from the user's session could lead gammu to a configuration outside
        // this home. Unset, the standard default is .config below HOME.
        xdgVar_.emplace("XDG_CONFIG_HOME", std::nullopt);
    }
    void TearDown() override {
        // The variables are restored in the reverse of the order they were set, before the base
        // class tears down.
        xdgVar_.reset();
        homeVar_.reset();
        CoreTest::TearDown();
    }

    // SetUp does not call this, so a test starts without a configuration unless it asks for one.
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // gammu reads it.
    void WriteConfiguration() {
        std::ofstream(home_ / ".gammurc")
            << "[gammu]\ndevice = " << phone_.string()
            << "\nconnection = none\nmodel = dummy\nlogfile = " << (home_ / "gammu.log").string()
            << "\nlogformat = textall\n";
    }
    // A missing log reads as empty, so cases that stop before gammu writes one count zero sent
    // parts.
    [[nodiscard]] std::string Log() const {
        return fs::exists(home_ / "gammu.log") ? fixture::ReadFile(home_ / "gammu.log") : "";
    }
    [[nodiscard]] std::vector<fs::path> Inbox() const {
        std::vector<fs::path> parts;
        if (fs::exists(phone_ / "sms" / "1")) {
            for (const auto& entry : fs::directory_iterator(phone_ / "sms" / "1")) {
                parts.push_back(entry.path());
            }
        }
        // Directory iteration has no defined order, while StoredPartsTest pairs file k with record
        // k. The sort compares paths as text, not as numbers.
        std::sort(parts.begin(), parts.end());
        return parts;
    }

    fs::path home_;
    fs::path phone_;

private:
    std::optional<ScopedVariable> homeVar_;
    std::optional<ScopedVariable> xdgVar_;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class PhoneKeysTest : public PhoneKeysFixture, public ::testing::WithParamInterface<KeyCase> {};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_P(PhoneKeysTest, DoesWhatTheKeySaysAndSaysItOnce) {
    const KeyCase& c = GetParam();
    // Redirecting HOME cannot hide the system-wide file, so the key would find a configuration
    // where this case expects none.
    if (c.phone == Phone::None && fs::exists("/etc/gammurc")) {
        GTEST_SKIP() << "this machine has a gammu configuration for every user";
    }
    if (c.phone == Phone::Dummy) {
        WriteConfiguration();
    }
    if (c.phone == Phone::FifoConfiguration) {
        // Nothing opens the pipe for writing, so an ordinary blocking open for reading would hang
        // the test here.
        ASSERT_EQ(mkfifo((home_ / ".gammurc").c_str(), 0600), 0);
    }
    if (c.picture) {
        ASSERT_TRUE(
            Module1::LoadBitmap(Bmp("logo.bmp", fixture::OneBitBmp(fixture::Glyphs())).string()));
        Module1::SetSmsText("From the window");
        // Drops whatever loading the picture and setting the text may have shown, so that the
        // counts below cover the key alone.
        platform.messages.clear();
    }
    platform.answers.assign(c.answers.begin(), c.answers.end());
    if (c.key == Key::F5) {
        phonekeys::StoreInPhone();
    } else {
        phonekeys::SendThroughPhone();
    }
    if (c.message.empty()) {
        // The streamed front() is evaluated only when the check fails, that is when there is a
        // message to show.
        EXPECT_TRUE(platform.messages.empty()) << platform.messages.front();
    } else {
        ASSERT_EQ(platform.messages.size(), 1U);
        // The table holds only the start of the message, so just that many characters are
        // compared.
        EXPECT_EQ(platform.messages[0].substr(0, c.message.size()), c.message)
            << platform.messages[0];
        // The full path is known only at run time, so the table cannot hold it and the whole
        // message is checked here.
        if (c.phone == Phone::FifoConfiguration) {
            EXPECT_EQ(platform.messages[0], "Cannot read \"" + (home_ / ".gammurc").string() +
                                                "\": it is not a regular file.");
        }
    }
    EXPECT_EQ(platform.prompts.size(), c.asked ? 1U : 0U);
    EXPECT_EQ(Inbox().size(), static_cast<std::size_t>(c.stored));
    // The log shows what was handed over for sending, which leaves nothing in the inbox: the
    // sending row expects 0 stored and 3 sent.
    EXPECT_EQ(Count(Log(), "SMS Submit"), c.sent);
    if (c.sent > 0) {
        EXPECT_EQ(Count(Log(), "Recipient number \"+441234567890\""), c.sent);
    }
}

// The rows also fix the order of the checks. Without a picture both keys complain about that even
// with a phone set up; with a missing or unreadable configuration F6 reports it before asking for
// a number; a cancelled or bad number comes after the prompt and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PhoneKeysTest,
    ::testing::Values(
        KeyCase{"f5_without_picture",
                false,
                Phone::Dummy,
                Key::F5,
                {},
                "Open bmp file first",
                false,
                0,
                0},
        KeyCase{"f6_without_picture",
                false,
                Phone::Dummy,
                Key::F6,
                {},
                "Open bmp file first",
                false,
                0,
                0},
        KeyCase{"f5_without_configuration",
                true,
                Phone::None,
                Key::F5,
                {},
                "No phone is set up for gammu: none of these configuration files exists:\n",
                false,
                0,
                0},
        KeyCase{"f6_without_configuration_asks_nothing",
                true,
                Phone::None,
                Key::F6,
                {},
                "No phone is set up for gammu",
                false,
                0,
                0},
        // gammu would wait on the FIFO for ever; the one reader names it at once.
        KeyCase{"f5_with_a_fifo_for_gammurc_says_so",
                true,
                Phone::FifoConfiguration,
                Key::F5,
                {},
                "Cannot read \"",
                false,
                0,
                0},
        KeyCase{"f6_with_a_fifo_for_gammurc_asks_nothing",
                true,
                Phone::FifoConfiguration,
                Key::F6,
                {},
                "Cannot read \"",
                false,
                0,
                0},
        KeyCase{"f5_stores_in_the_inbox",
                true,
                Phone::Dummy,
                Key::F5,
                {},
                "Loaded to phone: Inbox (folder 1), locations 1, 2, 3.",
                false,
                3,
                0},
        KeyCase{"f6_cancel_sends_nothing", true, Phone::Dummy, Key::F6, {}, "", true, 0, 0},
        KeyCase{"f6_bad_number_sends_nothing",
                true,
                Phone::Dummy,
                Key::F6,
                {"12ab"},
                "The recipient \"12ab\" is not a phone number",
                true,
                0,
                0},
        KeyCase{"f6_sends_three_parts",
                true,
                Phone::Dummy,
                Key::F6,
                {"+441234567890"},
                "Sent to +441234567890 as sms: message references 255, 255, 255.",
                true,
                0,
                3}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PhoneKeysFixture, NoConfigurationNamesTheFilesAndShowsOne) {
    if (fs::exists("/etc/gammurc")) {
        GTEST_SKIP() << "this machine has a gammu configuration for every user";
    }
    // Without a picture the key would stop at "Open bmp file first" and never reach the
    // configuration. The messages are not cleared afterwards, so the count of one also requires
    // that loading shows none.
    ASSERT_TRUE(
        Module1::LoadBitmap(Bmp("logo.bmp", fixture::OneBitBmp(fixture::Glyphs())).string()));
    phonekeys::StoreInPhone();
    ASSERT_EQ(platform.messages.size(), 1U);
    const std::string& message = platform.messages[0];
    for (const std::string& file : {(home_ / ".config/gammu/config").string(),
                                    (home_ / ".gammurc").string(), std::string("/etc/gammurc")}) {
        // The two leading spaces and the newline require each path to end its own indented line.
        EXPECT_NE(message.find("  " + file + "\n"), std::string::npos) << file;
    }
    EXPECT_NE(message.find("\n\n[gammu]\n"), std::string::npos) << message;
    EXPECT_NE(message.find("\nconnection = at"), std::string::npos) << message;
}

struct StoredCase {
    const char* name;
    std::string text;  // UTF-8, as the text box gives it
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class StoredPartsTest : public PhoneKeysFixture,
                        public ::testing::WithParamInterface<StoredCase> {};

// What F5 put into the phone, read back by gammu: the records F4 writes, part by part, each as
// long as its user-data length says (the Unicode item leaves the third part shorter).
TEST_P(StoredPartsTest, StoredPartsAreTheConvertedRecords) {
    WriteConfiguration();
    ASSERT_TRUE(
        Module1::LoadBitmap(Bmp("logo.bmp", fixture::OneBitBmp(fixture::Glyphs())).string()));
    Module1::SetSmsText(GetParam().text);
    // F5 and F4 run one after the other on the same picture and text, so both results come from
    // the same Module1 state and can be compared byte for byte.
    phonekeys::StoreInPhone();
    Module1::ConvertToSmo();
    const std::string smi = fixture::ReadFile(dir.path() / "24.04.2003-14.33.24-out.smi");
    const std::vector<fs::path> parts = Inbox();
    ASSERT_EQ(parts.size(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
        // make_unique zeroes the struct before gammu fills it. The messages it points to belong to
        // gammu's allocation and are released by GSM_FreeSMSBackup; the unique_ptr frees only the
        // struct itself.
        auto backup = std::make_unique<GSM_SMS_Backup>();
        ASSERT_EQ(GSM_ReadSMSBackupFile(parts[k].c_str(), backup.get()), ERR_NONE);
        const GSM_SMSMessage& sms = *backup->SMS[0];
        // k counts from 0 here to index parts, but records count from 1.
        const std::size_t r = pelmora::RecordOffset(k + 1);
        // The length is passed explicitly because the header is binary and may contain zero bytes,
        // which would end a C string early.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sms.UDH.Text),
                              static_cast<std::size_t>(sms.UDH.Length)),
                  smi.substr(r + pelmora::kRecordUserDataHeader, pelmora::kUserDataHeaderSize));
        // Read as unsigned because a full part has 12 + 128 = 140, which a signed char would turn
        // negative. The length includes the header, so 12 is taken off to get the payload size.
        const auto userData = static_cast<unsigned char>(smi[r + pelmora::kRecordUserDataLength]);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sms.Text),
                              static_cast<std::size_t>(sms.Length)),
                  smi.substr(r + pelmora::kRecordPayload, userData - pelmora::kUserDataHeaderSize));
        // The parts must sit in the inbox as received messages, not as ones waiting to be sent.
        EXPECT_EQ(sms.PDU, SMS_Deliver);
        GSM_FreeSMSBackup(backup.get());
    }
}

// The space after \xBA also ends that escape; a hexadecimal digit directly behind it would be read
// as part of it.
INSTANTIATE_TEST_SUITE_P(Texts, StoredPartsTest,
                         ::testing::Values(StoredCase{"latin1", "Same as F4"},
                                           StoredCase{"unicode",
                                                      "\xD0\x9A\xD0\xB0\xD0\xBA F4"}),  // "Как F4"
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
