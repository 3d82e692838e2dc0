// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

// What went wrong, as a value every caller can test; Describe() is the one place that
// puts it into the sentence the user reads.
struct Failure {
    enum class Kind {
        NoName,      // an empty file name
        System,      // the system refused; `error` holds its errno (`detail`, if set, its text)
        Folder,      // a folder where a file was wanted
        NotRegular,  // a FIFO, device or socket: reading it could block or never end
        Empty,       // a file of 0 bytes
        TooShort,    // `size` bytes, fewer than the `limit` that `detail` needs
        TooLarge,    // larger than `limit` bytes
        Changed,     // the file changed while it was being read
        InTheWay,    // a folder stands where the file is to be written
        Exists,      // a file of that name exists and is to be kept
        OutOfMemory,
        Invalid,  // the content was refused; `detail` says why
        Phone,    // gammu or the phone refused; `detail` names the step and gives gammu's text
        NoPhone,  // no gammu configuration; `detail` is the whole advice, shown as it is
    };
    enum class Step {
        Read,   // "Cannot read "PATH": ..."
        Write,  // "Cannot write "PATH": ..."
        Use,    // a value that is not a file, or a file read well but unfit: "PATH": ...
    };

    Kind kind = Kind::Invalid;
    Step step = Step::Read;
    std::string path;   // UTF-8; may be empty for a value given on the command line
    std::string place;  // when set, shown instead of the quoted path: "standard input"
    int error = 0;      // errno, for System
    std::string detail;
    std::uint64_t size = 0;
    std::uint64_t limit = 0;
};

// The reason alone: "it is a folder", "No such file or directory", ...
[[nodiscard]] std::string Reason(const Failure& failure);

// The whole sentence, ending with a full stop: "Cannot read "x.bmp": it is a folder."
[[nodiscard]] std::string Describe(const Failure& failure);

// A name as the user reads it: as it is when it is printable UTF-8, else in the shell's
// $'...' form with its control characters and stray bytes escaped, as ls shows such names,
// so that no name can move a terminal's cursor or change its colours.
[[nodiscard]] bool NameNeedsEscapes(std::string_view name);
[[nodiscard]] std::string EscapedName(std::string_view name);
// The same in double quotes when it needs no escapes: "x.bmp", $'a\033b.bmp'.
[[nodiscard]] std::string QuotedName(std::string_view name);

// Shorthands for the common cases.
[[nodiscard]] Failure SystemFailure(Failure::Step step, std::string path, int error);
[[nodiscard]] Failure InvalidContent(std::string path, std::string detail,
                                     Failure::Step step = Failure::Step::Read);

}  // namespace pelmora
