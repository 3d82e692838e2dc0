// SPDX-License-Identifier: GPL-3.0-or-later
// The credentials file on a POSIX system: its owner and mode are read from the one opening
// that its text is read from, so it cannot be swapped in between.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Failure.h"
#include "core/Translate.h"
#include "core/phone/Kannel.h"

namespace pelmora::phone {
namespace {

// Opens the credentials file once and runs every check on that descriptor through fstat before
// reading a byte. Kind, owner, mode and size are tested in turn, and the first that fails returns
// its own failure. What passes is read whole into memory and handed to KannelCredentialsOfText,
// whose result is returned as it is.
constexpr std::size_t kMaxCredentials =
    std::size_t{64} * 1024;  // two short lines; larger is not one

// Owns one descriptor, so each early return closes it; a copy would close it twice, hence none.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

std::string ModeText(mode_t mode) {
    char text[8];
    // The mask drops the file type bits: 0100640 gives "0640".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777U));
    return text;
}

}  // namespace

Result<KannelCredentials> ReadKannelCredentials(const std::string& path) {
    if (path.empty()) {
        Failure f;
        f.kind = Failure::Kind::NoName;
        return f;
    }
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open before the regular-file test
    // can refuse it.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return SystemFailure(Failure::Step::Read, path, errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return SystemFailure(Failure::Step::Read, path, errno);
    }
    // Opening a directory read-only succeeds, so it has to be caught here.
    if (S_ISDIR(status.st_mode)) {
        Failure f;
        f.kind = Failure::Kind::Folder;
        f.path = path;
        return f;
    }
    if (!S_ISREG(status.st_mode)) {
        Failure f;
        f.kind = Failure::Kind::NotRegular;
        f.path = path;
        return f;
    }
    // The effective user counts, so even root is refused another user's file.
    if (status.st_uid != ::geteuid()) {
        return InvalidContent(path, Format(Tr("it holds a password but belongs to user {1}, not "
                                              "to you"),
                                           static_cast<unsigned long>(status.st_uid)));
    }
    // Any group or other bit refuses: 0640 leaves 040, while 0600 and 0400 leave 0.
    if ((status.st_mode & 077U) != 0) {
        return InvalidContent(path, Format(Tr("it holds a password but others than you may read "
                                              "or change it (mode {1}); chmod 600 it"),
                                           ModeText(status.st_mode)));
    }
    // Bounds the allocation below; exactly 65536 bytes still pass.
    if (static_cast<std::uint64_t>(status.st_size) > kMaxCredentials) {
        Failure f;
        f.kind = Failure::Kind::TooLarge;
        f.path = path;
        f.limit = kMaxCredentials;
        return f;
    }
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(file.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return SystemFailure(Failure::Step::Read, path, errno);
        }
        // The file became shorter since fstat; the resize below then drops the unread zeros.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    Result<KannelCredentials> credentials = KannelCredentialsOfText(path, text);
    std::fill(text.begin(), text.end(), '\0');  // the password's copy is not left lying about
    return credentials;
}

}  // namespace pelmora::phone
