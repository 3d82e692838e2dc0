// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Input.h"

#include <cstdio>

#include "cli/Commands.h"
#include "core/FileIo.h"
#include "core/ReadFile.h"
#include "core/Translate.h"

namespace cli {

// Returns nothing, so a failed print does not reach the caller's exit code: fetch still ends with
// 0 when its files were written.
void Report(const std::string& text) {
    if (const pelmora::Result<void> printed = pelmora::fileio::WriteStandardOutput(text);
        !printed) {
        std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(printed.failure()).c_str());
        std::clearerr(stdout);  // the unprinted report is dropped, not retried at exit
    }
}

// Takes its own copy of the failure, as it fills in the place. The step picks the stream: Write
// means output, any other step input.
std::string Sentence(pelmora::Failure failure) {
    if (failure.path == kStandardStream) {
        failure.place = failure.step == pelmora::Failure::Step::Write
                            ? pelmora::Tr("standard output")
                            : pelmora::Tr("standard input");
    }
    return pelmora::Describe(failure);
}

std::string ShownName(const std::string& path) {
    return pelmora::fileio::StandardOutputIsTerminal() ? pelmora::EscapedName(path) : path;
}

// Returns the exit code for wrong usage, so a command can end with "return UsageFailure(...)".
int UsageFailure(const std::string& command, const pelmora::Failure& failure) {
    std::fprintf(
        stderr, "pelmora-cli %s: %s\n%s\n", command.c_str(), Sentence(failure).c_str(),
        pelmora::Format(pelmora::Tr("Try 'pelmora-cli {1}'."), command + " --help").c_str());
    return 2;
}

pelmora::Result<std::string> ReadInput(const std::string& path) {
    if (path != kStandardStream) {
        return pelmora::ReadFileBytes(path, pelmora::kMaxInputFile);
    }
    pelmora::Result<std::string> bytes = pelmora::fileio::ReadStandardInput(pelmora::kMaxInputFile);
    // Empty standard input is turned into a failure here, keeping "-" as its path so that Sentence
    // can name the stream. A failed read skips this and is returned unchanged.
    if (bytes && bytes.value().empty()) {
        pelmora::Failure f;
        f.kind = pelmora::Failure::Kind::Empty;
        f.path = path;
        return f;
    }
    return bytes;
}

}  // namespace cli
