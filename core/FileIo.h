// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ByteSource.h"
#include "core/Result.h"

// The few file operations the core needs, with one implementation per system
// (FileIoPosix.cpp, FileIoWindows.cpp). Every read opens without blocking and refuses what is
// not a regular file, so a FIFO or a device fails at once instead of waiting for a writer.
namespace pelmora::fileio {

// Both ends of a regular file from one opening: its first headCount bytes (all of it if it
// is shorter) and its last tailCount bytes (empty if it is shorter), and its length.
struct FileEnds {
    std::string head;
    std::string tail;
    std::uint64_t length = 0;
};
[[nodiscard]] Result<FileEnds> ReadEnds(const std::filesystem::path& path, std::size_t headCount,
                                        std::size_t tailCount);

// Why a file of this length has no tail of count bytes (Empty, or TooShort with `needs` in
// the detail), or nothing when it has one.
[[nodiscard]] std::optional<Failure> MissingTail(const std::filesystem::path& path,
                                                 std::uint64_t length, std::size_t count,
                                                 std::string_view needs);

// What tells two names of one file apart from two files: the same for every name (links,
// relative paths) of one file. Empty when nothing of that name exists.
[[nodiscard]] std::string IdentityOf(const std::filesystem::path& path);

// The whole of a regular file of at most limit bytes (an empty file gives an empty string).
[[nodiscard]] Result<std::string> ReadAll(const std::filesystem::path& path, std::uint64_t limit);

// A regular file read a piece at a time from its one opening, for inputs too large to hold:
// a read that finds the file shorter than it was at opening is Kind::Changed.
[[nodiscard]] Result<std::unique_ptr<ByteSource>> OpenSource(const std::filesystem::path& path);

// All of standard input, in binary mode, up to limit bytes (TooLarge past it).
[[nodiscard]] Result<std::string> ReadStandardInput(std::uint64_t limit);

// Writes bytes to standard output in binary mode and flushes it.
[[nodiscard]] Result<void> WriteStandardOutput(std::string_view bytes);

// Whether standard output is a terminal.
[[nodiscard]] bool StandardOutputIsTerminal();
[[nodiscard]] bool StandardErrorIsTerminal();

// The running program's own file, for what is installed beside it; empty if the system hides it.
[[nodiscard]] std::filesystem::path ProgramFile();

// Creates path only if nothing of that name exists, with these permissions (by default
// what the umask leaves of rw-rw-rw-), writes bytes and closes it. A failure carries the
// errno of the step that failed (EEXIST when the name is taken); a file it created is left
// for the caller to remove.
[[nodiscard]] Result<void> WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                                        std::optional<std::filesystem::perms> permissions = {});

// Creates path, where nothing of that name exists, as an unnamed file that is given its name
// only once bytes are all in it (Linux's O_TMPFILE and linkat): no reader sees half a file,
// and an interrupted write leaves nothing, as the system drops an unnamed file. Kind::Exists
// if the name was taken meanwhile; false, with nothing made, where the system, the file system
// or the folder gives no unnamed file, for the caller to write a temporary file and move it
// instead (which then says why, if it fails too).
[[nodiscard]] Result<bool> CreateWhole(const std::filesystem::path& path, std::string_view bytes);

// Writes bytes into an existing FIFO or character device (/dev/null, a printer) as a stream,
// for what the name stands for must stay: a FIFO no program reads from fails at once instead
// of waiting, and a terminal is refused, as a binary file does not belong on one.
[[nodiscard]] Result<void> WriteIntoStream(const std::filesystem::path& path,
                                           std::string_view bytes);

// What tells standard input's file apart, as IdentityOf does for a name; empty where it is no
// file (a pipe from a program) or the system cannot tell.
[[nodiscard]] std::string IdentityOfStandardInput();

// Renames from over to (replace) or, without replace, only if nothing of that name exists
// (Kind::Exists if something does). Either way to is the old file or the whole new one.
[[nodiscard]] Result<void> MoveInto(const std::filesystem::path& from,
                                    const std::filesystem::path& to, bool replace);

// The temporary file to remove if a signal that ends the program (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGALRM, ...) comes before it is renamed into place; the program then ends by
// that signal. An empty path forgets it. (On Windows the console's handler runs on another
// thread while the write goes on, so there it does nothing.)
void RemoveOnInterrupt(const std::filesystem::path& path);

// A write past the process's file-size limit then fails with EFBIG instead of killing the
// process with SIGXFSZ; the programs call this once at start.
void IgnoreFileSizeSignal();

// Fault injection for tests: runs between reading a file's length and reading its bytes.
using AfterLengthHook = void (*)(const std::filesystem::path& path);
void SetAfterLengthHook(AfterLengthHook hook);

// Fault injection for tests: runs when a written file is about to be moved or linked into
// place, with the temporary file's name (empty for an unnamed file).
using BeforeMoveHook = void (*)(const std::filesystem::path& temporary);
void SetBeforeMoveHook(BeforeMoveHook hook);

}  // namespace pelmora::fileio
