// SPDX-License-Identifier: GPL-3.0-or-later
// What the Kannel gateway takes before it makes a request: the credentials file (its owner,
// its mode and its lines) and the URL, each refusal saying why without showing the secret.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "BmpFixture.h"
#include "core/Failure.h"
#include "core/phone/Kannel.h"

namespace {

using pelmora::phone::KannelCredentials;

constexpr char kSecret[] = "hunter2";

struct TextCase {
    const char* name;
    const char* text;
    const char* user;    // the user read, or nullptr when refused
    const char* reason;  // part of the refusal
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class CredentialsText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CredentialsText, ReadsTheTwoKeysOrSaysWhichLineIsWrong) {
    const TextCase& c = GetParam();
    const pelmora::Result<KannelCredentials> read =
        pelmora::phone::KannelCredentialsOfText("creds", c.text);
    if (c.user != nullptr) {
        ASSERT_TRUE(read) << pelmora::Describe(read.failure());
        EXPECT_EQ(read.value().user, c.user);
        EXPECT_EQ(read.value().password, kSecret);
        return;
    }
    ASSERT_FALSE(read);
    const std::string said = pelmora::Describe(read.failure());
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find("\"creds\""), std::string::npos) << said;
    EXPECT_EQ(said.find("hunter"), std::string::npos) << "shows the secret: " << said;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CredentialsText,
    ::testing::Values(
        TextCase{"blanks_comments_and_crlf",
                 "# smsbox\r\n\r\n  username = tester \r\npassword=hunter2\r\n", "tester", ""},
        TextCase{"equals_sign_in_the_password", "password=hunter2\nusername=a=b\n", "a=b", ""},
        TextCase{"no_password", "username=tester\n", nullptr, "no password=... line"},
        TextCase{"empty_password", "username=tester\npassword=\n", nullptr, "no password"},
        TextCase{"a_bare_line_is_not_echoed", "username=tester\nhunter2\n", nullptr,
                 "line 2 is not key=value"},
        TextCase{"unknown_key", "username=tester\npass=hunter2\n", nullptr,
                 "line 2 has a key other than username and password"},
        TextCase{"key_given_twice", "password=hunter2\nusername=a\npassword=hunter3\n", nullptr,
                 "line 3 gives the password again"},
        TextCase{"control_character_would_end_a_header", "username=tester\npassword=hunter\x01\n",
                 nullptr, "the password has a control character"}),
    [](const ::testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

struct FileCase {
    const char* name;
    mode_t mode;
    bool otherOwner;     // given to another user (needs root)
    const char* reason;  // part of the refusal; nullptr when read
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class CredentialsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(CredentialsFile, IsReadOnlyWhenOnlyItsOwnerMayReadIt) {
    const FileCase& c = GetParam();
    if (c.otherOwner && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const fixture::TempDir dir;
    const std::string path = (dir.path() / "kannel.secret").string();
    fixture::WriteFile(path, "username=tester\npassword=hunter2\n");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (c.otherOwner) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    const pelmora::Result<KannelCredentials> read = pelmora::phone::ReadKannelCredentials(path);
    if (c.reason == nullptr) {
        ASSERT_TRUE(read) << pelmora::Describe(read.failure());
        EXPECT_EQ(read.value().password, kSecret);
        return;
    }
    ASSERT_FALSE(read);
    const std::string said = pelmora::Describe(read.failure());
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CredentialsFile,
    ::testing::Values(FileCase{"owner_only", 0600, false, nullptr},
                      FileCase{"owner_read_only", 0400, false, nullptr},
                      FileCase{"group_may_read", 0640, false, "(mode 0640); chmod 600 it"},
                      FileCase{"others_may_read", 0604, false, "(mode 0604)"},
                      FileCase{"group_may_write", 0620, false, "(mode 0620)"},
                      FileCase{"another_users_file", 0600, true, "belongs to user 65534"}),
    [](const ::testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

TEST(CredentialsFile, AFolderOrAMissingFileIsNamed) {
    const fixture::TempDir dir;
    const pelmora::Result<KannelCredentials> folder =
        pelmora::phone::ReadKannelCredentials(dir.path().string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.failure().kind, pelmora::Failure::Kind::Folder);
    const pelmora::Result<KannelCredentials> missing =
        pelmora::phone::ReadKannelCredentials((dir.path() / "none").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().error, ENOENT);
}

struct EnvironmentCase {
    const char* name;
    const char* user;      // nullptr: unset
    const char* password;  // nullptr: unset
    bool given;            // credentials come back
    const char* reason;    // part of the refusal; nullptr when none
    friend void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }
};

class CredentialsEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

void SetOrUnset(const char* name, const char* value) {
    if (value == nullptr) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value, 1);
    }
}

TEST_P(CredentialsEnvironment, TakesTheUserAndPasswordTogether) {
    const EnvironmentCase& c = GetParam();
    SetOrUnset("PELMORA_KANNEL_USER", c.user);
    SetOrUnset("PELMORA_KANNEL_PASSWORD", c.password);
    const auto read = pelmora::phone::KannelCredentialsFromEnvironment();
    ::unsetenv("PELMORA_KANNEL_USER");
    ::unsetenv("PELMORA_KANNEL_PASSWORD");
    if (c.reason != nullptr) {
        ASSERT_FALSE(read);
        const std::string said = pelmora::Describe(read.failure());
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.find("hunter"), std::string::npos) << said;
        return;
    }
    ASSERT_TRUE(read) << pelmora::Describe(read.failure());
    ASSERT_EQ(read.value().has_value(), c.given);
    if (c.given) {
        EXPECT_EQ(read.value()->user, c.user);
        EXPECT_EQ(read.value()->password, c.password);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variables, CredentialsEnvironment,
    ::testing::Values(
        EnvironmentCase{"both", "tester", "hunter2", true, nullptr},
        EnvironmentCase{"neither", nullptr, nullptr, false, nullptr},
        EnvironmentCase{"user_alone_is_no_password", "tester", nullptr, false, nullptr},
        EnvironmentCase{"password_without_user", nullptr, "hunter2", false,
                        "PELMORA_KANNEL_USER does not name the user"},
        EnvironmentCase{"empty_password", "tester", "", false, "PELMORA_KANNEL_PASSWORD is empty"},
        EnvironmentCase{"newline_in_password", "tester", "hunter2\r\nX-Kannel-To: 1", false,
                        "control character"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& row) {
        return std::string(row.param.name);
    });

struct UrlCase {
    const char* name;
    const char* url;
    const char* reason;  // part of the refusal; nullptr when taken
    friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }
};

class KannelUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(KannelUrl, IsHttpOrHttpsWithNothingSecretInIt) {
    const UrlCase& c = GetParam();
    const std::optional<std::string> problem = pelmora::phone::KannelUrlProblem(c.url);
    if (c.reason == nullptr) {
        EXPECT_FALSE(problem) << *problem;
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
    EXPECT_EQ(problem->find("hunter"), std::string::npos) << "shows the secret: " << *problem;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, KannelUrl,
    ::testing::Values(UrlCase{"http", "http://127.0.0.1:13013/cgi-bin/sendsms", nullptr},
                      UrlCase{"https_any_case", "HTTPS://sms.example.org/cgi-bin/sendsms", nullptr},
                      UrlCase{"host_alone", "http://[::1]:13013", nullptr},
                      UrlCase{"another_scheme", "ftp://127.0.0.1/sendsms", "http:// or https://"},
                      UrlCase{"file_scheme", "file:///etc/passwd", "http:// or https://"},
                      UrlCase{"user_and_password",
                              "http://tester:hunter2@127.0.0.1:13013/cgi-bin/sendsms",
                              "names a user"},
                      UrlCase{"password_in_the_query",
                              "http://127.0.0.1:13013/cgi-bin/sendsms?username=t&password=hunter2",
                              "has a query or a fragment"},
                      UrlCase{"no_host", "http:///cgi-bin/sendsms", "names no host"},
                      UrlCase{"blank", "http://127.0.0.1/cgi bin", "blank or a control character"}),
    [](const ::testing::TestParamInfo<UrlCase>& row) { return std::string(row.param.name); });

TEST(KannelGateway, IsNotMadeOnAUrlItRefuses) {
    pelmora::phone::KannelSetup setup;
    setup.url = "gopher://127.0.0.1/";
    setup.credentials = {"tester", kSecret};
    const auto gateway = pelmora::phone::MakeKannelGateway(setup);
    ASSERT_FALSE(gateway);
    EXPECT_NE(gateway.failure().detail.find("http:// or https://"), std::string::npos);
}

}  // namespace
