// SPDX-License-Identifier: GPL-3.0-or-later
// Faults around the two files the core touches: each is reported with the file's name and
// the reason, leaves no temporary or partial file, shows no "Converted to" report, and keeps
// the picture in memory.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "CoreTest.h"
#include "core/FileIo.h"
#include "core/Result.h"

namespace {

namespace fs = std::filesystem;

const char* const kOutput = "24.04.2003-14.33.24-out.smi";

class OutputFaultTest : public fixture::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(Module1::LoadBitmap(Bmp("p.bmp", std::string(336, '\x3C')).string()));
        picture = Module1::ImageData;
    }
    // The one message must name the output and the reason; nothing else may be shown.
    void ExpectReported(const std::string& reason) {
        ASSERT_EQ(platform.messages.size(), 1U);
        const std::string& message = platform.messages[0];
        EXPECT_EQ(message.rfind(std::string("Cannot write \"") + kOutput + "\": ", 0), 0U)
            << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        EXPECT_EQ(Module1::ImageData, picture);
    }
    std::string picture;
};

TEST_F(OutputFaultTest, OutputFolderRemovedWhileRunning) {
    const fs::path gone = dir.path() / "gone";
    fs::create_directory(gone);
    fixture::ScopedCurrentDir inside(gone);
    fs::remove(gone);
    Module1::ConvertToSmo();
    ExpectReported("No such file or directory");
}

TEST_F(OutputFaultTest, FolderTheUserCannotWriteTo) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes anywhere; CTest runs this again as an unprivileged user";
    }
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    fixture::ScopedCurrentDir inside(locked);
    Module1::ConvertToSmo();
    fs::permissions(locked, fs::perms::owner_all);
    ExpectReported("Permission denied");
    EXPECT_TRUE(fs::is_empty(locked));
}

// A FIFO that stands at the dated name with no program reading it: reported at once, and
// it stays a FIFO instead of being replaced by a file.
TEST_F(OutputFaultTest, FifoAtTheNameIsReportedAndKept) {
    const fs::path fifo = dir.path() / kOutput;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Module1::ConvertToSmo();
    ExpectReported("it is a FIFO that no program is reading from");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A write that fails part-way: the file-size limit stops it after 100 bytes. The limit is
// set in a child process, so the rest of the suite keeps writing freely.
TEST_F(OutputFaultTest, WriteThatFailsPartWay) {
    const auto convertUnderLimit = [this] {
        pelmora::fileio::IgnoreFileSizeSignal();
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        Module1::ConvertToSmo();
        const bool reported = platform.messages.size() == 1 &&
                              platform.messages[0].find("File too large") != std::string::npos;
        const bool clean = dir.Names() == std::vector<std::string>{"p.bmp"};
        return reported && clean && Module1::ImageData == picture;
    };
    EXPECT_EXIT(std::exit(convertUnderLimit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

class InputFaultTest : public fixture::CoreTest {};

TEST_F(InputFaultTest, FifoIsRefusedWithoutWaitingForAWriter) {
    const fs::path fifo = dir.path() / "pipe.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Module1::LoadBitmap(fifo.string()));
    ASSERT_EQ(platform.messages.size(), 1U);
    EXPECT_NE(platform.messages[0].find("it is not a regular file"), std::string::npos);
}

TEST_F(InputFaultTest, SparseEightGibFileLoadsItsTail) {
    const fs::path huge = dir.path() / "huge.bmp";
    fixture::WriteFile(huge, "");
    std::error_code ec;
    fs::resize_file(huge, std::uintmax_t{8} << 30U, ec);
    if (ec) {
        GTEST_SKIP() << "this file system holds no 8 GiB sparse file: " << ec.message();
    }
    {
        std::fstream f(huge, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-336, std::ios::end);
        f.write("\x42", 1);
    }
    ASSERT_TRUE(Module1::LoadBitmap(huge.string()));
    EXPECT_EQ(Module1::ImageData[0], '\x42');
}

// A signal that ends the program, between writing the new file and moving it into place:
// the process ends by that signal and takes its temporary file with it, and a file it was to
// replace stays as it was.
struct Interrupt {
    const char* name;
    int signal;
    bool replacing;  // an older file of that name is there, so a named temporary file is used
};

void PrintTo(const Interrupt& row, std::ostream* os) {
    *os << row.name;
}

class InterruptTest : public OutputFaultTest, public ::testing::WithParamInterface<Interrupt> {};
int signalBeforeMove = 0;

void ConvertRaisingBeforeTheMove() {
    const rlimit noCore{0, 0};  // SIGQUIT's default would leave a core file
    setrlimit(RLIMIT_CORE, &noCore);
    pelmora::fileio::SetBeforeMoveHook([](const fs::path&) { std::raise(signalBeforeMove); });
    Module1::ConvertToSmo();
}

TEST_P(InterruptTest, LeavesNoTemporaryFile) {
    const Interrupt& row = GetParam();
    if (row.replacing) {
        fixture::WriteFile(dir.path() / kOutput, "older");
    }
    signalBeforeMove = row.signal;
    EXPECT_EXIT(ConvertRaisingBeforeTheMove(), testing::KilledBySignal(row.signal), "");
    const std::vector<std::string> kept = row.replacing ? std::vector<std::string>{kOutput, "p.bmp"}
                                                        : std::vector<std::string>{"p.bmp"};
    EXPECT_EQ(dir.Names(), kept);
    if (row.replacing) {
        EXPECT_EQ(fixture::ReadFile(dir.path() / kOutput), "older");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptTest,
    ::testing::Values(
        Interrupt{"int_new", SIGINT, false}, Interrupt{"int_replacing", SIGINT, true},
        Interrupt{"term_new", SIGTERM, false}, Interrupt{"term_replacing", SIGTERM, true},
        Interrupt{"hup_new", SIGHUP, false}, Interrupt{"hup_replacing", SIGHUP, true},
        Interrupt{"quit_new", SIGQUIT, false}, Interrupt{"quit_replacing", SIGQUIT, true},
        Interrupt{"alrm_new", SIGALRM, false}, Interrupt{"alrm_replacing", SIGALRM, true},
        Interrupt{"usr1_replacing", SIGUSR1, true}, Interrupt{"xcpu_replacing", SIGXCPU, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputFaultTest, FileThatShrinksBetweenOpeningAndReading) {
    ASSERT_TRUE(Module1::LoadBitmap(Bmp("good.bmp", std::string(336, '\x01')).string()));
    const std::string before = Module1::ImageData;
    const fs::path shrinking = Bmp("shrinking.bmp", std::string(400, '\x02'));
    pelmora::fileio::SetAfterLengthHook([](const fs::path& path) { fs::resize_file(path, 100); });
    const bool loaded = Module1::LoadBitmap(shrinking.string());
    pelmora::fileio::SetAfterLengthHook(nullptr);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(platform.messages.size(), 1U);
    EXPECT_NE(platform.messages[0].find("the file changed while it was being read"),
              std::string::npos);
    EXPECT_EQ(Module1::ImageData, before);
}

// A FIFO's reader that leaves before the bytes are all in: the write fails with the reason,
// and the program goes on, where SIGPIPE would have ended it.
TEST(StreamOutputTest, ReaderThatLeavesEarlyIsAFailureNotTheEnd) {
    const fixture::TempDir dir;
    const fs::path fifo = dir.path() / "out";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread leaving([reader] {
        pollfd readable{reader, POLLIN, 0};
        poll(&readable, 1, 10000);
        char some[10];
        (void)!read(reader, some, sizeof some);
        close(reader);
    });
    const std::string bytes(std::size_t{1} << 20U, 'x');  // more than a pipe holds
    const pelmora::Result<void> written = pelmora::fileio::WriteIntoStream(fifo, bytes);
    leaving.join();
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().error, EPIPE);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
