// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations that are the same on every system, over FileIoSystem.h.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/FileIo.h"
#include "core/FileIoSystem.h"
#include "core/FilePath.h"

namespace pelmora::fileio {
namespace {

// Shared reading and writing steps, built on the file type and rename that each system supplies. A
// read opens the file once and takes its length from that opening. It then runs the length hook
// and compares what the bytes give with that length, so a file changed in between can be reported
// as Changed. The two hooks are plain globals with no lock, so set them before other threads use
// these functions.
AfterLengthHook afterLength = nullptr;
BeforeMoveHook beforeMove = nullptr;

void AfterLength(const std::filesystem::path& path) {
    if (afterLength != nullptr) {
        afterLength(path);
    }
}

}  // namespace

// Sets only kind and path; a caller that knows sizes or a reason adds size, limit or detail to the
// result.
Failure Refusal(Failure::Kind kind, const std::filesystem::path& path) {
    Failure f;
    f.kind = kind;
    f.path = Utf8FromPath(path);
    return f;
}

void SetAfterLengthHook(AfterLengthHook hook) {
    afterLength = hook;
}

void SetBeforeMoveHook(BeforeMoveHook hook) {
    beforeMove = hook;
}

void BeforeMove(const std::filesystem::path& temporary) {
    if (beforeMove != nullptr) {
        beforeMove(temporary);
    }
}

// The hook runs before the rename is tried, so it also runs for a move that then fails.
Result<void> MoveInto(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool replace) {
    BeforeMove(from);
    return Rename(from, to, replace);
}

std::optional<Failure> MissingTail(const std::filesystem::path& path, std::uint64_t length,
                                   std::size_t count, std::string_view needs) {
    // Tested first, so an empty file is Empty whatever count is. Otherwise a length of 100 with a
    // count of 128 gives TooShort with size 100 and limit 128.
    if (length == 0) {
        return Refusal(Failure::Kind::Empty, path);
    }
    if (length < count) {
        Failure f = Refusal(Failure::Kind::TooShort, path);
        f.size = length;
        f.limit = count;
        f.detail = std::string(needs);
        return f;
    }
    return std::nullopt;
}

Result<FileEnds> ReadEnds(const std::filesystem::path& path, std::size_t headCount,
                          std::size_t tailCount) {
    const Result<RegularFile> file = RegularFile::Open(path);
    if (!file) {
        return file.failure();
    }
    FileEnds ends;
    ends.length = file.value().length();
    AfterLength(path);
    // A small file, such as a 72×28 bitmap, costs one read whole instead of two for its ends.
    constexpr std::uint64_t kReadWhole = 4096;
    // With a head of 16 and a tail of 128, a 2000-byte file is read whole and a 5000-byte one in
    // two reads. Larger counts raise the ceiling to their sum, up to which the two ends touch or
    // overlap. The tailCount test also keeps the subtraction for the tail from wrapping below
    // zero.
    if (headCount > 0 && tailCount > 0 && ends.length >= tailCount &&
        ends.length <= std::max<std::uint64_t>(kReadWhole, headCount + tailCount)) {
        std::string all(static_cast<std::size_t>(ends.length), '\0');
        const Result<std::size_t> got = file.value().ReadAt(all.data(), all.size(), 0);
        if (!got) {
            return got.failure();
        }
        if (got.value() != all.size()) {
            return Refusal(Failure::Kind::Changed, path);
        }
        ends.head = all.substr(0, headCount);
        ends.tail = all.substr(all.size() - tailCount);
        return ends;
    }
    if (headCount > 0) {
        ends.head.resize(headCount);
        const Result<std::size_t> got = file.value().ReadAt(ends.head.data(), headCount, 0);
        if (!got) {
            return got.failure();
        }
        // A file shorter than headCount is no failure: the head is cut to what was read.
        ends.head.resize(got.value());
    }
    // A file too short for the tail leaves it empty, which MissingTail can explain from the
    // length.
    if (tailCount > 0 && ends.length >= tailCount) {
        ends.tail.resize(tailCount);
        const Result<std::size_t> got =
            file.value().ReadAt(ends.tail.data(), tailCount, ends.length - tailCount);
        if (!got) {
            return got.failure();
        }
        if (got.value() != tailCount) {
            return Refusal(Failure::Kind::Changed, path);  // it shrank after its length was read
        }
    }
    return ends;
}

Result<std::string> ReadAll(const std::filesystem::path& path, std::uint64_t limit) {
    const Result<RegularFile> file = RegularFile::Open(path);
    if (!file) {
        return file.failure();
    }
    const std::uint64_t length = file.value().length();
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (length > limit) {
        Failure f = Refusal(Failure::Kind::TooLarge, path);
        f.size = length;
        f.limit = limit;
        return f;
    }
    AfterLength(path);
    // One byte more than the length, to see a file that grew while it was read.
    const auto size = static_cast<std::size_t>(length);
    std::string bytes(size + 1, '\0');
    const Result<std::size_t> got = file.value().ReadAt(bytes.data(), size + 1, 0);
    if (!got) {
        return got.failure();
    }
    // For a length of 10 the read asks for 11 bytes: 11 back means the file grew, 9 that it
    // shrank.
    if (got.value() != size) {
        return Refusal(Failure::Kind::Changed, path);
    }
    bytes.resize(size);
    return bytes;
}

namespace {

// Owns the open file, so every piece comes from the same opening even if the name is later given
// to another file.
class FileSource final : public ByteSource {
public:
    explicit FileSource(RegularFile file) : file_(std::move(file)) {}

    [[nodiscard]] std::uint64_t size() const override { return file_.length(); }

    [[nodiscard]] Result<std::size_t> ReadAt(char* into, std::size_t count,
                                             std::uint64_t from) const override {
        // Must come before the subtraction below, which is unsigned and would wrap for an offset
        // past the end.
        if (from >= file_.length()) {
            return std::size_t{0};
        }
        // Clamped to the length at opening, so bytes added later are never returned: with a length
        // of 10, asking for 8 from offset 6 gives 4.
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, file_.length() - from));
        Result<std::size_t> got = file_.ReadAt(into, wanted, from);
        if (got && got.value() != wanted) {
            return Refusal(Failure::Kind::Changed, file_.path());  // it shrank while read
        }
        return got;
    }

private:
    RegularFile file_;
};

}  // namespace

Result<std::unique_ptr<ByteSource>> OpenSource(const std::filesystem::path& path) {
    Result<RegularFile> file = RegularFile::Open(path);
    if (!file) {
        return file.failure();
    }
    AfterLength(path);
    return std::unique_ptr<ByteSource>(std::make_unique<FileSource>(std::move(file.value())));
}

Result<std::string> ReadStandardInput(std::uint64_t limit) {
    UseBinaryStandardStreams();
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, n);
        // Tested after each block, so at most one buffer beyond limit is held; input of exactly
        // limit bytes passes.
        if (bytes.size() > limit) {
            Failure f;
            f.kind = Failure::Kind::TooLarge;
            f.path = "-";
            f.limit = limit;
            return f;
        }
        // fread gives a short count only at the end of input or on an error; ferror below tells
        // which.
        if (n < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(stdin) != 0) {
        return SystemFailure(Failure::Step::Read, "-", errno != 0 ? errno : EIO);
    }
    return bytes;
}

Result<void> WriteStandardOutput(std::string_view bytes) {
    UseBinaryStandardStreams();
    // The flush is part of the test because fwrite may only fill the buffer, and a full disk or
    // closed pipe can show up only when it is emptied.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        return SystemFailure(Failure::Step::Write, "-", errno != 0 ? errno : EIO);
    }
    return {};
}

}  // namespace pelmora::fileio
