// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageReference.h"

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/DurableFile.h"
#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/Layout.h"

namespace pelmora {

namespace {

// 0B, the port element's six octets, 00 03, then the reference.
constexpr std::size_t kReferenceInHeader = 9;

// An unset variable and one set to nothing both give an empty path, so callers need only test
// empty().
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return PathFromUtf8(value);
}

// The number the state file holds, or nullopt for a missing or garbled one (which only means
// that the next reference is chosen afresh).
std::optional<int> Recorded(const std::filesystem::path& state) {
    const Result<std::string> text = fileio::ReadAll(state, 64);
    if (!text) {
        return std::nullopt;
    }
    int value = 0;
    std::size_t digits = 0;
    for (const char c : text.value()) {
        // The newline that TakeReferences writes after the number ends the reading. One with no
        // digit before it falls through and is refused as a non-digit.
        if (c == '\n' && digits > 0) {
            break;
        }
        // A fourth digit is refused before it is added, so value stays at 999 or less and cannot
        // overflow; 256 to 999 are refused after the loop.
        if (c < '0' || c > '9' || ++digits > 3) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return digits > 0 && value <= kReferenceMax ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::filesystem::path ReferenceStateFile() {
    std::filesystem::path base = FromEnvironment("XDG_STATE_HOME");
    if (base.empty()) {
        std::filesystem::path home = FromEnvironment("HOME");
        if (home.empty()) {
            home = FromEnvironment("LOCALAPPDATA");
        }
        if (home.empty()) {
            return {};  // no home to keep it in: each message takes one at random
        }
        base = home / ".local" / "state";
    }
    return base / "pelmora" / "reference";
}

// The order matters: folder, lock, read, write, and only then the answer, so that a caller holds
// no reference that failed to be recorded.
Result<int> TakeReferences(const std::filesystem::path& state, int count,
                           std::optional<int> pinned) {
    if (state.empty()) {
        std::random_device random;
        return pinned.value_or(static_cast<int>(random() % (kReferenceMax + 1)));
    }
    std::error_code error;
    std::filesystem::create_directories(state.parent_path(), error);
    if (error) {
        return SystemFailure(Failure::Step::Write, Utf8FromPath(state.parent_path()),
                             error.value());
    }
    // Appending with += gives "reference.lock" beside the state file; the / operator would make it
    // a child of that file.
    std::filesystem::path lockPath = state;
    lockPath += ".lock";
    // The lock object lives until the function returns, so reading the last number and writing the
    // new one are a single step to other programs that take the same lock.
    Result<fileio::FileLock> lock = fileio::FileLock::Take(lockPath);
    if (!lock) {
        return lock.failure();
    }
    int first = 0;
    if (pinned) {
        first = *pinned;
    } else if (const std::optional<int> last = Recorded(state)) {
        first = NthReference(*last, 1);
    } else {
        std::random_device random;
        first = static_cast<int>(random() % (kReferenceMax + 1));
    }
    // With 254 recorded and count 3, first is 255 and last is (255 + 2) % 256 = 1, so the messages
    // carry 255, 0 and 1. A count of 0 or less records first itself, and no negative number
    // reaches the unsigned cast.
    const int last = NthReference(first, static_cast<std::size_t>(count > 0 ? count - 1 : 0));
    if (Result<void> written =
            WriteFileAtomically(Utf8FromPath(state), std::to_string(last) + "\n");
        !written) {
        return written.failure();
    }
    return first;
}

int ReferenceOf(const StoredFile& file) {
    // Where char is signed, a stored 200 would read as -56 without this cast. Record 1 is enough
    // to read because SetReference gives every record the same value.
    return static_cast<unsigned char>(
        file[RecordOffset(1) + kRecordUserDataHeader + kReferenceInHeader]);
}

void SetReference(StoredFile& file, int reference) {
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        file[RecordOffset(k) + kRecordUserDataHeader + kReferenceInHeader] =
            static_cast<char>(reference & kReferenceMax);
    }
}

}  // namespace pelmora
